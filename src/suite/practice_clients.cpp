/*
 * Keeps one blob per plan and client in a table that is made on the first change, not on a read.
 * Both ways of storing go through one batch path, which opens a transaction, makes sure of the
 * table, puts each record and commits last. A failure on the way returns before the commit, so a
 * batch is never half stored.
 */
#include "practice_clients.h"

#include <cstring>

#include "client_db_impl.h"

namespace kx {

namespace {
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS practice_client(plan INTEGER NOT NULL, client INTEGER NOT NULL,"
    " data BLOB NOT NULL, PRIMARY KEY(plan, client)) WITHOUT ROWID";
}

PracticeClients::PracticeClients(ClientDb& db, int plan) : db_(db), plan_(plan) {}

bool PracticeClients::EnsureTable() {
  ClientDb::Impl& m = db_.impl();
  // LIMIT 0 reads no row: the statement serves only to show that the table exists, since SQLite
  // cannot prepare it otherwise.
  return m.Cached("SELECT 1 FROM practice_client LIMIT 0") || m.Exec(kCreate);
}

bool PracticeClients::GetPracticeClientInfo(PracticeClientInfo* out, int32_t client) {
  Stmt* st = db_.impl().Cached("SELECT data FROM practice_client WHERE plan=?1 AND client=?2");
  if (!st) return false;  // no record was ever stored
  st->Bind(1, plan_).Bind(2, client);
  bool found = false;
  if (st->Step() == SQLITE_ROW) {
    std::string_view data = st->Blob(0);
    *out = PracticeClientInfo{};
    // A shorter blob leaves the remaining bytes zero and a longer one is cut at 32.
    if (!data.empty())
      std::memcpy(out->bytes, data.data(), std::min(data.size(), PracticeClientInfo::kSize));
    // The key column decides the client number, whatever the blob holds in its first four bytes.
    out->SetClient(client);
    found = true;
  }
  st->Reset();
  return found;
}

bool PracticeClients::Put(const PracticeClientInfo& info) {
  Stmt* st = db_.impl().Cached(
      "INSERT OR REPLACE INTO practice_client(plan, client, data) VALUES(?1, ?2, ?3)");
  if (!st) return false;
  std::string_view blob(reinterpret_cast<const char*>(info.bytes), PracticeClientInfo::kSize);
  st->Bind(1, plan_).Bind(2, info.Client()).Bind(3, blob);
  bool ok = st->Step() == SQLITE_DONE;
  st->Reset();
  return ok;
}

bool PracticeClients::AddOrUpdatePracticeClientInfo(const PracticeClientInfo& info) {
  return AddOrUpdateAll({info});
}

bool PracticeClients::AddOrUpdateAll(const std::vector<PracticeClientInfo>& infos) {
  ClientDb::Transaction tx(db_);
  if (!tx.ok() || !EnsureTable()) return false;
  for (const PracticeClientInfo& info : infos)
    if (!Put(info)) return false;
  return tx.Commit();
}

bool PracticeClients::DeletePracticeClient(int32_t client) {
  ClientDb::Transaction tx(db_);
  if (!tx.ok() || !EnsureTable()) return false;
  Stmt* st = db_.impl().Cached("DELETE FROM practice_client WHERE plan=?1 AND client=?2");
  if (!st) return false;
  st->Bind(1, plan_).Bind(2, client);
  bool ok = st->Step() == SQLITE_DONE;
  st->Reset();
  // SQLite also ends a DELETE that matched no row with SQLITE_DONE, so an absent client still
  // gives true.
  return ok && tx.Commit();
}

}  // namespace kx
