/*
 * Opens the SQLite file behind a ClientDb, checks that it is this program's own, and runs nested
 * transactions and read snapshots on its one connection. Open reads the marks in the meta table
 * before it sets anything up, or creates them in an empty file. Transaction and ReadScope share
 * the counters in Impl: the outermost Transaction becomes BEGIN IMMEDIATE, inner ones become
 * savepoints, and a snapshot held by a ReadScope ends before a change and begins again after it.
 */
#include "client_db.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "btrv_file.h"
#include "client_db_impl.h"
#include "fam_file.h"
#include "kx_db.h"
#include "sum_file.h"

namespace kx {
namespace {

constexpr const char* kFormatName = "korvax-client-database";
// Open compares this for equality, so raising it makes every file written with the old value
// refused.
constexpr const char* kFormatVersion = "1";
// How long a change waits for another program's change to finish (a long import) before it
// gives up.
int busyWaitMs = 30000;
// Every connection's settings of syncing, cache and sorting.
constexpr const char* kUsualPragmas =
    "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768; PRAGMA threads=0;";
// Filling a new file in one go: the journal in memory (a rollback still undoes), no syncs, and
// indexes sorted by four threads. A larger cache was no faster: rows go in mostly in key order.
constexpr const char* kBuildPragmas =
    "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA threads=4;";

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// TableName("rec", 1, 2024) gives "rec_1_2024".
std::string TableName(const char* base, int plan, int year) {
  return std::string(base) + "_" + std::to_string(plan) + "_" + std::to_string(year);
}

ClientDb::Impl::~Impl() {
  // Objects holding statements go before the connection closes.
  clients.clear();
  families.clear();
  summaries.clear();
  recordFiles.clear();
  statements.clear();
  // sqlite3_close refuses to close while a statement is not finalized, so the maps above must be
  // empty by now.
  if (db) sqlite3_close(db);
}

bool ClientDb::Impl::Exec(const std::string& sql) {
  ReleaseHeld();  // a change of the schema is refused while a walk is left running
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ClientDb::Impl::Run(const std::string& sql) {
  Stmt* st = Cached(sql);
  // Set before the prepare is checked, so that a failed prepare is not taken for the busy result
  // of an earlier Run.
  lastRc = SQLITE_ERROR;
  if (!st) return false;
  int rc = st->Step();
  st->Reset();
  lastRc = rc;
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool ClientDb::Impl::LastRunBusy() const { return lastRc == SQLITE_BUSY || lastRc == SQLITE_LOCKED; }

// The SQL text itself is the key, so two callers with the same text share one statement, and the
// second call ends the first one's walk. A text that fails to prepare is not stored and is tried
// again next time.
Stmt* ClientDb::Impl::Cached(const std::string& sql) {
  auto it = statements.find(sql);
  if (it == statements.end()) {
    auto st = std::make_unique<Stmt>(db, sql);
    if (!st->ok()) return nullptr;
    it = statements.emplace(sql, std::move(st)).first;
  }
  it->second->Reset();
  return it->second.get();
}

void ClientDb::Impl::ReleaseHeld() {
  for (Stmt* st : held) st->Reset();
  held.clear();
  // Counts up even when nothing was held, since callers also use this to mark the end of a
  // snapshot or transaction.
  ++heldEpoch;
}

std::string ClientDb::Impl::LastError() const { return db ? sqlite3_errmsg(db) : "no database"; }

int64_t ClientDb::Impl::DataVersion() {
  Stmt* st = Cached("PRAGMA data_version");
  if (!st || st->Step() != SQLITE_ROW) return -1;
  int64_t v = st->Int(0);
  st->Reset();
  return v;
}

void ClientDb::SetBusyWait(int milliseconds) { busyWaitMs = milliseconds; }
int ClientDb::BusyWait() { return busyWaitMs; }

std::string ClientDb::PathInFolder(const std::string& folder) {
  if (!folder.empty() && folder.back() == '/') return folder + "clients.db";
  return folder + "/clients.db";
}

std::unique_ptr<ClientDb> ClientDb::Open(const std::string& path, Mode mode,
                                         std::string* error) {
  // Returning null also destroys impl once it exists, and its destructor closes the connection.
  auto fail = [&](const std::string& why) {
    if (error) *error = "client database " + path + ": " + why;
    return nullptr;
  };
  const bool build = mode == Mode::kBuild;
  // From here on a build is handled as kCreateIfMissing; only the build flag still tells them
  // apart.
  if (build) mode = Mode::kCreateIfMissing;
  bool exists = FileExists(path);
  if (!exists && mode != Mode::kCreateIfMissing) return fail("the file does not exist");

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->readOnly = mode == Mode::kReadOnly;
  int flags = impl->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (mode == Mode::kCreateIfMissing) flags |= SQLITE_OPEN_CREATE;
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not
  // use one ClientDb at the same time.
  if (sqlite3_open_v2(path.c_str(), &impl->db, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK)
    return fail(impl->db ? sqlite3_errmsg(impl->db) : "cannot be opened");
  sqlite3_busy_timeout(impl->db, busyWaitMs);
  // Plain result codes only: the comparisons with SQLITE_BUSY, SQLITE_LOCKED and SQLITE_CORRUPT
  // would miss the extended forms.
  sqlite3_extended_result_codes(impl->db, 0);

  // Read the format mark; this is also where a damaged or foreign file shows itself.
  std::string format, version;
  bool empty = false;
  int rc;
  {
    sqlite3_stmt* st = nullptr;
    // SQLite reads the file only when a statement needs it, so a lock or damage appears here and
    // not at the open above.
    rc = sqlite3_prepare_v2(impl->db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        empty = sqlite3_column_int(st, 0) == 0;
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    // A foreign database without a meta table fails to prepare here. That leaves rc alone and
    // format empty, so the file is refused below as not of this program.
    if (rc == SQLITE_OK && !empty &&
        sqlite3_prepare_v2(impl->db,
                           "SELECT key, value FROM meta WHERE key IN ('format', 'version')", -1,
                           &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(st, 0);
        const unsigned char* value = sqlite3_column_text(st, 1);
        if (!key || !value) continue;
        (std::string(reinterpret_cast<const char*>(key)) == "format" ? format : version) =
            reinterpret_cast<const char*>(value);
      }
      sqlite3_finalize(st);
    }
  }
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    return fail("the file is locked by another program; try again when it is done");
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
    return fail("the file is damaged or is not a client database");
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(impl->db));

  if (build && !empty) return fail("the file already holds a database; nothing was changed");
  if (empty) {
    if (impl->readOnly) return fail("the file holds no client database");
    if (exists && mode != Mode::kCreateIfMissing)
      return fail("the file holds no client database");
    std::string create =
        std::string(build ? kBuildPragmas : "PRAGMA journal_mode=WAL;") +
        "BEGIN IMMEDIATE;"
        "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO meta VALUES('format','" +
        std::string(kFormatName) + "'),('version','" + kFormatVersion +
        "');"
        "COMMIT;";
    if (!impl->Exec(create)) return fail("cannot be created: " + impl->LastError());
  } else if (format != kFormatName) {
    return fail("the file is not a client database of this program");
  } else if (version != kFormatVersion) {
    // Another layout (a later version of the program): reading or changing it could damage it.
    return fail("the file is a client database of another version (layout " + version + ")");
  } else if (!impl->readOnly) {
    impl->Exec("PRAGMA journal_mode=WAL");
  }
  impl->Exec(std::string(kUsualPragmas) + "PRAGMA foreign_keys=OFF; PRAGMA temp_store=MEMORY;"
             "PRAGMA mmap_size=2147418112;");
  // The usual settings just run have put synchronous and threads back, so the build's own are
  // applied again.
  if (build) impl->Exec(kBuildPragmas);
  impl->building = build;
  return std::unique_ptr<ClientDb>(new ClientDb(std::move(impl)));
}

bool ClientDb::FinishBuild() {
  Impl& m = *impl_;
  if (!m.building || m.txDepth > 0) return false;
  m.ReleaseHeld();
  // SQLite does not switch to or from WAL inside a transaction, and a held snapshot is one.
  if (m.readOpen) m.Run("COMMIT");
  m.readOpen = false;
  // Switching the journal writes the file's header: the build's own changes are all in by then.
  Stmt* st = m.Cached("PRAGMA journal_mode=WAL");
  const bool wal = st && st->Step() == SQLITE_ROW && st->Blob(0) == "wal";
  if (st) st->Reset();
  if (!wal || !m.Exec(kUsualPragmas)) return false;
  m.building = false;
  const int fd = ::open(m.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The build ran with synchronous=OFF, which leaves written pages with the system; this sync is
  // what puts them on the disk.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

ClientDb::ClientDb(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Runs before impl_ is destroyed, so a global pointing to one of this database's managers is
// cleared while that manager still exists.
ClientDb::~ClientDb() {
  // The globals are looked at only by a database that has managers (one filled by a thread of
  // its own has none).
  for (auto& [plan, mgr] : impl_->summaries)
    if (mgr.get() == g_pCSumFileMgr) g_pCSumFileMgr = nullptr;
  for (auto& [plan, mgr] : impl_->families)
    if (mgr.get() == g_pCFamFileMgr) g_pCFamFileMgr = nullptr;
}

const std::string& ClientDb::Path() const { return impl_->path; }

bool ClientDb::HeldByAnother() const { return impl_->heldByOther; }

int ClientDb::HeldByAnotherCount() const { return impl_->heldCount; }

// Made on the first call and kept: later calls for the same plan and year give the same pointer,
// valid until the database is destroyed.
CBtrvEx* ClientDb::RecordFile(int plan, int year) {
  auto& slot = impl_->recordFiles[{plan, year}];
  if (!slot) slot = std::make_unique<CBtrvEx>(*this, plan, year);
  return slot.get();
}

CSumFileMgr* ClientDb::Summaries(int plan) {
  auto& slot = impl_->summaries[plan];
  if (!slot) slot = std::make_unique<CSumFileMgr>(*this, plan);
  return slot.get();
}

CFamFileMgr* ClientDb::Families(int plan) {
  auto& slot = impl_->families[plan];
  if (!slot) slot = std::make_unique<CFamFileMgr>(*this, plan);
  return slot.get();
}

CKxDb* ClientDb::Clients(int plan, int year) {
  auto& slot = impl_->clients[{plan, year}];
  if (!slot) slot = std::make_unique<CKxDb>(*this, plan, year);
  return slot.get();
}

ClientDb::Transaction::Transaction(ClientDb& db) : db_(db) {
  Impl& m = db_.impl();
  if (m.txDepth == 0) {
    m.ReleaseHeld();
    if (m.readOpen) m.Run("COMMIT");  // a held read snapshot ends before the change
    m.readOpen = false;
    // IMMEDIATE takes the write lock at once, so another writer is noticed here and not halfway
    // through the changes.
    began_ = m.Run("BEGIN IMMEDIATE");
    m.heldByOther = !began_ && m.LastRunBusy();
    m.heldCount += m.heldByOther;
    m.txFailed = !began_;
  } else {
    // Inside a transaction that could not begin, a savepoint would start one of its own.
    began_ = !m.txFailed && m.Run("SAVEPOINT kx_" + std::to_string(m.txDepth));
    if (!began_) m.txFailed = true;
  }
  // Counted even when the begin failed, because Commit or the destructor takes one off in either
  // case.
  ++m.txDepth;
}

bool ClientDb::Transaction::ok() const { return began_ && !done_ && !db_.impl().txFailed; }

ClientDb::Transaction::~Transaction() {
  if (done_) return;
  Impl& m = db_.impl();
  --m.txDepth;
  m.ReleaseHeld();  // walks left running end before what they read is undone
  if (m.txDepth == 0) {
    if (began_) {
      m.Run("ROLLBACK");
      ++m.rollbacks;
    }
    m.txFailed = false;
    // A ReadScope is still open around this transaction, so its snapshot, ended by the
    // constructor, starts anew.
    if (m.readDepth > 0) m.readOpen = m.Run("BEGIN");
  } else if (began_) {
    std::string sp = "kx_" + std::to_string(m.txDepth);
    // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE then removes it.
    m.Run("ROLLBACK TO " + sp);
    m.Run("RELEASE " + sp);
    ++m.rollbacks;
  }
}

bool ClientDb::Transaction::Commit() {
  if (done_) return false;
  done_ = true;
  Impl& m = db_.impl();
  --m.txDepth;
  bool ok;
  if (m.txDepth == 0) {
    m.ReleaseHeld();
    ok = began_ && !m.txFailed && m.Run("COMMIT");
    // Must come before the ROLLBACK below, which overwrites lastRc. With these conditions the last
    // Run was the COMMIT.
    if (began_ && !ok && !m.txFailed && m.LastRunBusy()) {
      m.heldByOther = true;
      ++m.heldCount;
    }
    if (!ok && began_) {
      m.Run("ROLLBACK");
      ++m.rollbacks;
    }
    m.txFailed = false;
    if (m.readDepth > 0) m.readOpen = m.Run("BEGIN");
  } else {
    ok = began_ && !m.txFailed && m.Run("RELEASE kx_" + std::to_string(m.txDepth));
    // The outermost Commit then rolls back everything, since part of the group is missing.
    if (!ok) m.txFailed = true;
  }
  return ok;
}

ClientDb::ReadScope::ReadScope(ClientDb& db) : db_(db) {
  Impl& m = db_.impl();
  // Inside a Transaction only the depth is counted; if the scope outlives it, the end of the
  // Transaction begins the snapshot.
  if (m.readDepth++ == 0 && m.txDepth == 0 && !m.readOpen) m.readOpen = m.Run("BEGIN");
}

ClientDb::ReadScope::~ReadScope() {
  Impl& m = db_.impl();
  // readOpen is false inside a Transaction, so a scope that ends there does not commit the
  // transaction's changes.
  if (--m.readDepth == 0 && m.readOpen) {
    m.ReleaseHeld();
    m.Run("COMMIT");
    m.readOpen = false;
  }
}

}  // namespace kx
