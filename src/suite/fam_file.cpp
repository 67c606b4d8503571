/*
 * Stores families, their members and the members' records in three SQLite tables per return type
 * and year. A CFamFile loads the member list, gathers changes in memory and writes them in one
 * transaction on Commit, while its record reads lay those pending changes over the stored rows.
 * CFamRecordWriter skips that layer and inserts straight into the caller's transaction.
 * CFamFileMgr answers questions from the stored rows and does the work that spans families. The
 * tables may not exist for a year, so readers take a statement that can't be prepared as no data,
 * and writers create the tables.
 */
#include "fam_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "client_db_impl.h"
#include "kx_db.h"
#include "sum_file.h"

namespace kx {

CFamFileMgr* g_pCFamFileMgr = nullptr;

namespace {

// The three tables of a return type and year: the family files, their members, and the
// members' records by type.
struct FamTables {
  std::string files, members, records;
  FamTables(int plan, int year)
      : files(TableName("famfile", plan, year)),
        members(TableName("fammem", plan, year)),
        records(TableName("famrec", plan, year)) {}

  // IF NOT EXISTS lets writers run this whether or not the tables are there. The keys start with
  // file_id and client, so a search for one member's rows can use the primary key.
  std::string CreateSql() const {
    return "CREATE TABLE IF NOT EXISTS " + files +
           "(file_id INTEGER PRIMARY KEY);"
           "CREATE TABLE IF NOT EXISTS " +
           members +
           "(file_id INTEGER NOT NULL, client INTEGER NOT NULL, role INTEGER NOT NULL,"
           " inactive INTEGER NOT NULL, PRIMARY KEY(file_id, client)) WITHOUT ROWID;"
           "CREATE TABLE IF NOT EXISTS " +
           records +
           "(file_id INTEGER NOT NULL, client INTEGER NOT NULL, type INTEGER NOT NULL,"
           " data BLOB NOT NULL, PRIMARY KEY(file_id, client, type)) WITHOUT ROWID;";
  }
};

// Runs a statement that returns no rows; false on failure.
bool Run(Stmt* st) {
  // A null statement counts as failure. The reset comes before the result is judged, so a cached
  // statement is ready for its next use after a failure too.
  if (!st) return false;
  int rc = st->Step();
  st->Reset();
  return rc == SQLITE_DONE;
}

// The statements that put one family file and one member in place.
bool PutFile(ClientDb& db, const FamTables& t, int32_t fileId) {
  // OR IGNORE makes a family file that already exists a success, so callers needn't check first.
  Stmt* st = db.impl().Cached("INSERT OR IGNORE INTO " + t.files + "(file_id) VALUES(?1)");
  return st && Run(&st->Bind(1, fileId));
}
bool PutMember(ClientDb& db, const FamTables& t, int32_t fileId, const CFamMem& mem) {
  // The key is (file_id, client), so a member already there gets the new role and inactive flag
  // instead of a second row.
  Stmt* st = db.impl().Cached("INSERT OR REPLACE INTO " + t.members +
                              "(file_id, client, role, inactive) VALUES(?1, ?2, ?3, ?4)");
  return st && Run(&st->Bind(1, fileId)
                        .Bind(2, mem.client)
                        .Bind(3, mem.role)
                        .Bind(4, mem.inactive ? 1 : 0));
}

bool FamilyExists(ClientDb& db, const FamTables& t, int32_t fileId) {
  Stmt* st = db.impl().Cached("SELECT 1 FROM " + t.files + " WHERE file_id=?1");
  if (!st) return false;  // no family file of that year at all
  st->Bind(1, fileId);
  bool found = st->Step() == SQLITE_ROW;
  // Without the reset the cached statement would stay on its row and keep SQLite's read open.
  st->Reset();
  return found;
}

}  // namespace

// ---- CFamFile ----

struct CFamFile::Impl {
  ClientDb& db;
  int plan, year;
  int32_t fileId;
  FamTables t;
  // The list as the caller sees it, uncommitted edits included; the sets below say what Write has
  // to store.
  std::vector<CFamMem> members;
  // Changes not yet committed.
  std::set<int32_t> changedMembers, removedMembers;
  // Keyed by client, then record type.
  std::map<std::pair<int32_t, int>, std::vector<uint8_t>> changedRecords;

  Impl(ClientDb& d, int p, int y, int32_t f) : db(d), plan(p), year(y), fileId(f), t(p, y) {}

  // Members come in client order. One added later by SetMember goes to the end of the list until
  // the family is loaded again.
  void Load() {
    Stmt* st = db.impl().Cached("SELECT client, role, inactive FROM " + t.members +
                                " WHERE file_id=?1 ORDER BY client");
    if (!st) return;
    st->Bind(1, fileId);
    while (st->Step() == SQLITE_ROW)
      members.push_back({int32_t(st->Int(0)), int(st->Int(1)), st->Int(2) != 0});
    st->Reset();
  }

  // Stops at the first failure and leaves the undoing to the transaction in Commit. The family row
  // goes in first, so even a commit with no other change makes the family exist.
  bool Write() {
    ClientDb::Impl& m = db.impl();
    if (!PutFile(db, t, fileId)) return false;
    Stmt* st;
    for (int32_t client : removedMembers) {
      st = m.Cached("DELETE FROM " + t.members + " WHERE file_id=?1 AND client=?2");
      if (!st || !Run(&st->Bind(1, fileId).Bind(2, client))) return false;
      st = m.Cached("DELETE FROM " + t.records + " WHERE file_id=?1 AND client=?2");
      if (!st || !Run(&st->Bind(1, fileId).Bind(2, client))) return false;
    }
    // Members loaded but not touched are skipped. With 100, 101 and 102 loaded and 101 changed,
    // one row is written.
    for (const CFamMem& mem : members)
      if (changedMembers.count(mem.client) && !PutMember(db, t, fileId, mem)) return false;
    for (const auto& [key, data] : changedRecords) {
      st = m.Cached("INSERT OR REPLACE INTO " + t.records +
                    "(file_id, client, type, data) VALUES(?1, ?2, ?3, ?4)");
      std::string_view blob(reinterpret_cast<const char*>(data.data()), data.size());
      if (!st || !Run(&st->Bind(1, fileId).Bind(2, key.first).Bind(3, key.second).Bind(4, blob)))
        return false;
    }
    return true;
  }
};

CFamFile::CFamFile(ClientDb& db, int plan, int year, int32_t fileId)
    : impl_(std::make_unique<Impl>(db, plan, year, fileId)) {
  impl_->Load();
}
CFamFile::~CFamFile() = default;

int32_t CFamFile::FileId() const { return impl_->fileId; }
int CFamFile::Year() const { return impl_->year; }
const std::vector<CFamMem>& CFamFile::Members() const { return impl_->members; }

// An existing member is replaced in place and keeps its position. A client is put into one of the
// two change sets and taken out of the other, here and in RemoveMember, so Write doesn't both
// delete and store the same member.
void CFamFile::SetMember(const CFamMem& m) {
  auto& v = impl_->members;
  auto it = std::find_if(v.begin(), v.end(), [&](const CFamMem& x) { return x.client == m.client; });
  if (it == v.end())
    v.push_back(m);
  else
    *it = m;
  impl_->changedMembers.insert(m.client);
  impl_->removedMembers.erase(m.client);
}

void CFamFile::RemoveMember(int32_t client) {
  auto& v = impl_->members;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const CFamMem& x) { return x.client == client; }),
          v.end());
  impl_->changedMembers.erase(client);
  // The member's pending records go as well; otherwise Write would insert them again after its
  // delete.
  for (auto it = impl_->changedRecords.begin(); it != impl_->changedRecords.end();)
    it = it->first.first == client ? impl_->changedRecords.erase(it) : std::next(it);
  impl_->removedMembers.insert(client);
}

// Looks at removed members first, then at pending records, then at the table, so the caller sees
// its own changes before Commit.
int CFamFile::GetClientRec(int32_t client, int type, uint8_t* buf, uint32_t size,
                           uint32_t* length) {
  auto copyOut = [&](const uint8_t* data, size_t n) {
    if (length) *length = uint32_t(n);
    // Copies what fits and still reports the full length: a 100-byte record read into a 10-byte
    // buffer gives 10 bytes, length 100 and kBtrBufferShort.
    std::memcpy(buf, data, std::min<size_t>(n, size));
    return n > size ? kBtrBufferShort : kBtrOk;
  };
  if (impl_->removedMembers.count(client)) return kBtrNotFound;
  auto pending = impl_->changedRecords.find({client, type});
  if (pending != impl_->changedRecords.end())
    return copyOut(pending->second.data(), pending->second.size());
  Stmt* st = impl_->db.impl().Cached("SELECT data FROM " + impl_->t.records +
                                     " WHERE file_id=?1 AND client=?2 AND type=?3");
  if (!st) return kBtrNotFound;
  st->Bind(1, impl_->fileId).Bind(2, client).Bind(3, type);
  int rc = st->Step();
  // Covers the steps that give no row: a normal end means no such record, anything else a storage
  // error. A row replaces this result below.
  int result = rc == SQLITE_DONE ? kBtrNotFound : kBtrIoError;
  if (rc == SQLITE_ROW) {
    std::string_view blob = st->Blob(0);
    result = copyOut(reinterpret_cast<const uint8_t*>(blob.data()), blob.size());
  }
  // The blob points into memory SQLite owns until the statement is stepped or reset, so the copy
  // has to be made before this.
  st->Reset();
  return result;
}

void CFamFile::SetClientRec(int32_t client, int type, const uint8_t* data, uint32_t length) {
  // Takes a copy, so the caller's buffer may go afterwards. A second call for the same client and
  // type replaces the first.
  impl_->changedRecords[{client, type}].assign(data, data + length);
}

bool CFamFile::GetClientRecs(int32_t client,
                             std::vector<std::pair<int, std::vector<uint8_t>>>* out) {
  out->clear();
  if (impl_->removedMembers.count(client)) return true;
  // The map sorts by type and lets a pending record replace the stored one of the same type.
  std::map<int, std::vector<uint8_t>> recs;
  Stmt* st = impl_->db.impl().Cached("SELECT type, data FROM " + impl_->t.records +
                                     " WHERE file_id=?1 AND client=?2");
  if (st) {  // no statement: the year has no family files yet
    st->Bind(1, impl_->fileId).Bind(2, client);
    int rc;
    while ((rc = st->Step()) == SQLITE_ROW) {
      std::string_view blob = st->Blob(1);
      recs[int(st->Int(0))].assign(blob.begin(), blob.end());
    }
    st->Reset();
    // The loop ends on an error as well as at the last row. On an error `out` stays empty rather
    // than holding part of the records.
    if (rc != SQLITE_DONE) return false;
  }
  for (const auto& [key, data] : impl_->changedRecords)
    if (key.first == client) recs[key.second] = data;
  for (auto& [type, data] : recs) out->emplace_back(type, std::move(data));
  return true;
}

// Write is tried first and the tables are created only if it fails, which spares the usual commit
// the CREATE statements. The pending sets are cleared only after the transaction has committed, so
// after a failure the object still holds its changes and Commit can be called again.
bool CFamFile::Commit() {
  ClientDb::Impl& m = impl_->db.impl();
  if (m.readOnly) return false;
  ClientDb::Transaction tx(impl_->db);
  if (!tx.ok()) return false;
  // The year's tables are made by the first family file written (every statement of Write is
  // safe to run again).
  bool written = impl_->Write() || (m.Exec(impl_->t.CreateSql()) && impl_->Write());
  if (!written || !tx.Commit()) return false;
  impl_->changedMembers.clear();
  impl_->removedMembers.clear();
  impl_->changedRecords.clear();
  return true;
}

// ---- CFamRecordWriter ----

struct CFamRecordWriter::Impl {
  ClientDb& db;
  FamTables t;
  Stmt* record = nullptr;
  // The family whose row was put last, so a run of records for one family inserts that row once.
  int32_t lastFile = 0;

  // The statement of a record; the year's tables are made by the first writer.
  bool Prepare() {
    ClientDb::Impl& m = db.impl();
    // A plain INSERT, unlike the OR REPLACE in CFamFile: a record already stored breaks the
    // primary key and makes Put fail.
    const std::string sql = "INSERT INTO " + t.records +
                            "(file_id, client, type, data) VALUES(?1, ?2, ?3, ?4)";
    record = m.Cached(sql);
    if (!record && m.Exec(t.CreateSql())) record = m.Cached(sql);
    return record != nullptr;
  }
};

CFamRecordWriter::CFamRecordWriter(ClientDb& db, int plan, int year)
    : impl_(std::make_unique<Impl>(Impl{db, FamTables(plan, year)})) {}
CFamRecordWriter::~CFamRecordWriter() = default;

bool CFamRecordWriter::Put(int32_t fileId, int32_t client, int type,
                           const std::vector<uint8_t>& data) {
  Impl& w = *impl_;
  ClientDb::Impl& m = w.db.impl();
  // Outside a transaction SQLite would commit each insert by itself, and the caller could not roll
  // back after a failed Put.
  if (m.readOnly || m.txDepth == 0 || (!w.record && !w.Prepare())) return false;
  if (fileId != w.lastFile) {
    if (!PutFile(w.db, w.t, fileId)) return false;
    w.lastFile = fileId;
  }
  std::string_view blob(reinterpret_cast<const char*>(data.data()), data.size());
  // SQLite refuses new bindings on a statement that has been stepped and not reset.
  return Run(&w.record->Reset().Bind(1, fileId).Bind(2, client).Bind(3, type).Bind(4, blob));
}

// ---- CFamFileMgr ----

struct CFamFileMgr::Impl {
  ClientDb& db;
  int plan;
};

CFamFileMgr::CFamFileMgr(ClientDb& db, int plan) : impl_(std::make_unique<Impl>(Impl{db, plan})) {}
CFamFileMgr::~CFamFileMgr() = default;

bool CFamFileMgr::Exists(int32_t fileId, int year) {
  // Asks the table, so a family opened with `create` is not found until its Commit.
  return FamilyExists(impl_->db, FamTables(impl_->plan, year), fileId);
}

// `create` stores nothing by itself; it gives an object with no members, whose Commit writes the
// family row.
std::unique_ptr<CFamFile> CFamFileMgr::Open(int32_t fileId, int year, bool create) {
  if (!create && !Exists(fileId, year)) return nullptr;
  return std::make_unique<CFamFile>(impl_->db, impl_->plan, year, fileId);
}

bool CFamFileMgr::IsInactive(int32_t fileId, int32_t client, int year) {
  FamTables t(impl_->plan, year);
  Stmt* st = impl_->db.impl().Cached("SELECT inactive FROM " + t.members +
                                     " WHERE file_id=?1 AND client=?2");
  // A year without tables gives false, as does a client that is not in the family.
  if (!st) return false;
  st->Bind(1, fileId).Bind(2, client);
  bool inactive = st->Step() == SQLITE_ROW && st->Int(0) != 0;
  st->Reset();
  return inactive;
}

bool CFamFileMgr::AddMembers(int year, const std::vector<std::pair<int32_t, CFamMem>>& members) {
  ClientDb::Impl& m = impl_->db.impl();
  if (m.readOnly) return false;
  FamTables t(impl_->plan, year);
  ClientDb::Transaction tx(impl_->db);
  // The tables are made up front here, not after a failed first try. An early return below leaves
  // the transaction uncommitted, and that undoes the rows already put.
  if (!tx.ok() || !m.Exec(t.CreateSql())) return false;
  int32_t lastFile = 0;
  for (const auto& [fileId, mem] : members) {
    // Members sorted by family save repeated inserts of the family row; in another order the
    // result is the same, because PutFile ignores a row that exists.
    if ((fileId != lastFile && !PutFile(impl_->db, t, fileId)) ||
        !PutMember(impl_->db, t, fileId, mem))
      return false;
    lastFile = fileId;
  }
  return tx.Commit();
}

// Checks the source and the new number before it begins the transaction, then stores a changed
// copy of the client record through AddClient and copies the family records with one SQL
// statement. No PutMember is needed here: AddClient gets the role and puts the new member into the
// destination family.
bool CFamFileMgr::CopyMember(int32_t srcFileId, int32_t client, int year, int32_t destFileId,
                             int32_t newClient, int role, int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  ClientDb& db = impl_->db;
  if (db.impl().readOnly) return (err = kBtrIoError), false;
  CKxDb* clients = db.Clients(impl_->plan, year);
  KxDbRec_t rec;
  // The client must exist and its own record must name srcFileId; a client found under another
  // family counts as not found.
  if (!clients || !clients->GetKxDbRec(client, &rec) || rec.FileId() != srcFileId)
    return (err = kBtrNotFound), false;
  if (clients->Exists(newClient)) return (err = kBtrDuplicate), false;
  CSumRec sum;
  CSumFile* sums = db.Summaries(impl_->plan)->Open(year);
  // A summary is optional. One that can't be read, or that belongs to another client, is left out
  // and the copy goes on. This must run before `rec` gets its new numbers, since BelongsTo
  // compares against the source.
  const bool withSum = sums && sums->Read(rec.SumIndex(), &sum) == kBtrOk && sum.BelongsTo(rec);
  FamTables t(impl_->plan, year);
  ClientDb::Transaction tx(db);
  if (!tx.ok() || !db.impl().Exec(t.CreateSql())) return (err = kBtrIoError), false;
  rec.SetClient(newClient);
  rec.SetFileId(destFileId);
  const int st = clients->AddClient(&rec, withSum ? &sum : nullptr, role);
  if (st != kBtrOk) return (err = st), false;
  // The SELECT puts the new family and client in place of the old keys and keeps type and data.
  // Copying client 101 of family 100 to 500 in 500 turns (100, 101, 22) into (500, 500, 22).
  Stmt* copy = db.impl().Cached("INSERT OR REPLACE INTO " + t.records +
                                "(file_id, client, type, data) SELECT ?3, ?4, type, data FROM " +
                                t.records + " WHERE file_id=?1 AND client=?2");
  if (!copy || !Run(&copy->Bind(1, srcFileId).Bind(2, client).Bind(3, destFileId).Bind(4, newClient)) ||
      !tx.Commit())
    return (err = kBtrIoError), false;
  err = kBtrOk;
  return true;
}

}  // namespace kx
