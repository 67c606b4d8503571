/*
 * Stores encoded ladders as blobs in SQLite, each tagged with the value that its table's change
 * counter had when it was counted. Prepare has to run first: it sets counted_, and while that is
 * false Version gives -1 and Load and Save refuse. The value from Version is then offered to Load
 * and, after a fresh count, to Save. Triggers move the counter on writes to the table, so older
 * ladders stop matching without being deleted.
 */
#include "ladder_store.h"

#include "rank_ladder.h"

namespace kx {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kx_changes(tbl TEXT PRIMARY KEY, n INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS kx_counts(tbl TEXT NOT NULL, key INTEGER NOT NULL,"
    " version INTEGER NOT NULL, rungs BLOB NOT NULL, PRIMARY KEY(tbl, key));";

}  // namespace

LadderStore::LadderStore(ClientDb& db, std::string table)
    : owner_(db), m_(db.impl()), table_(std::move(table)) {}

std::string LadderStore::Trigger(const char* what) const { return table_ + "_counted_" + what; }

std::string LadderStore::CreateTriggers() const {
  std::string sql;
  for (const char* what : {"INSERT", "UPDATE", "DELETE"})
    sql += "CREATE TRIGGER IF NOT EXISTS " + Trigger(what) + " AFTER " + what + " ON " + table_ +
           " BEGIN UPDATE kx_changes SET n = n + 1 WHERE tbl = '" + table_ + "'; END;";
  return sql;
}

bool LadderStore::Prepare(bool create) {
  Stmt* st = m_.Cached(
      "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?1, ?2, ?3)");
  counted_ = false;
  if (!st) return false;
  st->BindText(1, Trigger("INSERT")).BindText(2, Trigger("UPDATE")).BindText(3, Trigger("DELETE"));
  // All three triggers must be there: with two of them, one kind of change would go uncounted and
  // a stale ladder would still match.
  counted_ = st->Step() == SQLITE_ROW && st->Int(0) == 3;
  // A stepped statement that is not reset would keep its read open into the transaction below.
  st->Reset();
  if (counted_ || !create || m_.readOnly) return counted_;
  // Ladders kept before the changes were counted cannot be trusted.
  ClientDb::Transaction tx(owner_);
  // OR IGNORE leaves an existing counter at its value, so it does not fall back to 0. Without a
  // successful commit counted_ ends up false.
  counted_ = tx.ok() && m_.Exec(kSchema) &&
             m_.Exec("INSERT OR IGNORE INTO kx_changes VALUES('" + table_ + "', 0);"
                     "DELETE FROM kx_counts WHERE tbl = '" + table_ + "';" + CreateTriggers()) &&
             tx.Commit();
  return counted_;
}

int64_t LadderStore::Version() {
  if (!counted_) return -1;
  Stmt* st = m_.Cached("SELECT n FROM kx_changes WHERE tbl = ?1");
  if (!st) return -1;
  st->BindText(1, table_);
  int64_t v = st->Step() == SQLITE_ROW ? st->Int(0) : -1;
  st->Reset();
  return v;
}

bool LadderStore::Load(int key, int64_t version, RankLadder* ladder) {
  ladder->Clear();
  if (!counted_ || version < 0) return false;
  Stmt* st = m_.Cached("SELECT rungs FROM kx_counts WHERE tbl = ?1 AND key = ?2 AND version = ?3");
  if (!st) return false;
  st->BindText(1, table_).Bind(2, int64_t(key)).Bind(3, version);
  bool ok = st->Step() == SQLITE_ROW && ladder->Decode(st->Blob(0));
  st->Reset();
  return ok;
}

bool LadderStore::Save(int key, int64_t version, const RankLadder& ladder) {
  if (!counted_ || version < 0 || m_.readOnly) return false;
  // The primary key is (tbl, key), so a new version replaces the old row instead of adding one.
  Stmt* st = m_.Cached("INSERT OR REPLACE INTO kx_counts VALUES(?1, ?2, ?3, ?4)");
  if (!st) return false;
  std::string bytes = ladder.Encode();
  st->BindText(1, table_).Bind(2, int64_t(key)).Bind(3, version).Bind(4, std::string_view(bytes));
  bool ok = st->Step() == SQLITE_DONE;
  st->Reset();
  return ok;
}

bool LadderStore::PauseCounting() {
  if (!counted_) return true;
  std::string sql;
  for (const char* what : {"INSERT", "UPDATE", "DELETE"})
    sql += "DROP TRIGGER IF EXISTS " + Trigger(what) + ";";
  return m_.Exec(sql);
}

bool LadderStore::ResumeCounting() {
  if (!counted_) return true;
  // Rows loaded while the triggers were gone moved nothing. One step, say from 5 to 6, is enough
  // to make ladders kept at 5 miss.
  return m_.Exec(CreateTriggers() + "UPDATE kx_changes SET n = n + 1 WHERE tbl = '" + table_ +
                 "';");
}

}  // namespace kx
