/*
 * Stores audit events in a table of the client database and reads them back. The KXAudit calls
 * fill an event, Record adds plan, year and user from one context shared by the process, and
 * RecordAuditEvent stamps the time and inserts the row in a transaction. KXAudit_SetContext
 * therefore comes before recording through them; RecordAuditEvent and ListAuditEvents take their
 * database directly and need no context.
 */
#include "audit.h"

#include "client_db_impl.h"
#include "clock.h"

namespace kx {
namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS audit(seq INTEGER PRIMARY KEY, time INTEGER NOT NULL,"
    " user BLOB NOT NULL, event INTEGER NOT NULL, plan INTEGER NOT NULL, year INTEGER NOT NULL,"
    " file_id INTEGER NOT NULL, client INTEGER NOT NULL, value1 INTEGER NOT NULL,"
    " value2 INTEGER NOT NULL, text BLOB NOT NULL, system INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS audit_client ON audit(client, seq);";
// seq is left out because SQLite numbers an INTEGER PRIMARY KEY itself. Insert binds by these
// positions, so the two change together.
constexpr const char* kInsert =
    "INSERT INTO audit(time, user, event, plan, year, file_id, client, value1, value2, text,"
    " system) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
// A zero parameter switches its condition off; two nonzero ones must both match. ListAuditEvents
// reads the columns by their order here.
constexpr const char* kSelect =
    "SELECT seq, time, user, event, plan, year, file_id, client, value1, value2, text, system"
    " FROM audit WHERE (?1 = 0 OR plan = ?1) AND (?2 = 0 OR client = ?2) ORDER BY seq";

struct Context {
  ClientDb* db = nullptr;
  int plan = 0, year = 0;
  std::string user;
};
Context& TheContext() {
  static Context c;
  return c;
}

bool Insert(ClientDb::Impl& m, const AuditEvent& e) {
  Stmt* st = m.Cached(kInsert);
  if (!st) return false;
  st->Bind(1, e.time)
      .Bind(2, e.user)
      .Bind(3, e.event)
      .Bind(4, e.plan)
      .Bind(5, e.year)
      .Bind(6, e.fileId)
      .Bind(7, e.client)
      .Bind(8, e.value1)
      .Bind(9, e.value2)
      .Bind(10, e.text)
      .Bind(11, e.system ? 1 : 0);
  bool ok = st->Step() == SQLITE_DONE;
  // The statement is cached, so it is reset for the next event even when the step failed.
  st->Reset();
  return ok;
}

bool Record(AuditEvent e) {
  Context& c = TheContext();
  if (!c.db) return false;
  e.plan = c.plan;
  e.year = c.year;
  e.user = c.user;
  return RecordAuditEvent(*c.db, std::move(e));
}

}  // namespace

bool RecordAuditEvent(ClientDb& db, AuditEvent event) {
  ClientDb::Impl& m = db.impl();
  if (m.readOnly) return false;
  event.time = Now();
  // Inside the caller's transaction when one is open; its own otherwise.
  ClientDb::Transaction tx(db);
  if (!tx.ok()) return false;
  // The table is made on demand: a failed first insert runs kCreate and tries once more, and if
  // that fails too, tx is left uncommitted.
  if (!Insert(m, event) && !(m.Exec(kCreate) && Insert(m, event))) return false;
  return tx.Commit();
}

std::vector<AuditEvent> ListAuditEvents(ClientDb& db, int plan, int32_t client) {
  std::vector<AuditEvent> out;
  Stmt* st = db.impl().Cached(kSelect);
  if (!st) return out;  // no event recorded yet
  st->Bind(1, plan).Bind(2, client);
  while (st->Step() == SQLITE_ROW) {
    AuditEvent e;
    e.seq = st->Int(0);
    e.time = st->Int(1);
    e.user = std::string(st->Blob(2));
    e.event = int(st->Int(3));
    e.plan = int(st->Int(4));
    e.year = int(st->Int(5));
    e.fileId = int32_t(st->Int(6));
    e.client = int32_t(st->Int(7));
    e.value1 = int32_t(st->Int(8));
    e.value2 = int32_t(st->Int(9));
    e.text = std::string(st->Blob(10));
    e.system = st->Int(11) != 0;
    out.push_back(std::move(e));
  }
  st->Reset();
  return out;
}

void KXAudit_SetContext(ClientDb* db, int plan, int year, std::string_view user) {
  // Cut first, then trimmed: "BOBBY" becomes "BOBB" and "ADM " becomes "ADM". Zero bytes at the
  // end go too.
  std::string id(user.substr(0, 4));
  while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.pop_back();
  // The database pointer is borrowed, so the context has to be cleared or replaced before that
  // database goes.
  TheContext() = Context{db, plan, year, id};
}

bool KXAudit_Recording() { return TheContext().db != nullptr; }

bool KXAudit_RecordEvent(int event, int32_t fileId, int32_t client, int32_t value1,
                         int32_t value2, std::string_view text) {
  AuditEvent e;
  e.event = event;
  e.fileId = fileId;
  e.client = client;
  e.value1 = value1;
  e.value2 = value2;
  e.text = std::string(text);
  return Record(std::move(e));
}

bool KXAudit_RecordSysEvent(int event, int32_t client, int32_t value1, int32_t value2,
                            std::string_view text) {
  AuditEvent e;
  e.event = event;
  e.client = client;
  e.value1 = value1;
  e.value2 = value2;
  e.text = std::string(text);
  e.system = true;
  return Record(std::move(e));
}

}  // namespace kx
