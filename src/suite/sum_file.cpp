#include "sum_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "btrv_file.h"
#include "client_db_impl.h"
#include "log_error.h"
#include "status_words.h"

namespace kx {

CSumFileMgr* g_pCSumFileMgr = nullptr;

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Summary records are stored without their trailing zero bytes (most of a record is unused
// text room) and padded back when read.
std::string_view StoredForm(const SumRec_t& rec) {
  size_t n = SumRec_t::kSize;
  while (n > 0 && rec.bytes[n - 1] == 0) --n;
  return std::string_view(reinterpret_cast<const char*>(rec.bytes), n);
}

void FromStored(std::string_view blob, CSumRec* out) {
  size_t n = std::min(blob.size(), SumRec_t::kSize);
  std::memcpy(out->bytes, blob.data(), n);
  std::memset(out->bytes + n, 0, SumRec_t::kSize - n);
}

// A change may be made: the database is writable and no enclosing transaction failed to begin
// (a statement would then be written on its own). One statement needs no transaction of its own.
bool Writable(ClientDb& db) {
  const ClientDb::Impl& m = db.impl();
  return !m.readOnly && !(m.txDepth > 0 && m.txFailed);
}

bool TableExists(ClientDb& db, const std::string& name) {
  Stmt* st = db.impl().Cached(
      "SELECT 1 FROM sqlite_master WHERE type='table' AND name=CAST(?1 AS TEXT)");
  if (!st) return false;
  st->Bind(1, name);
  bool found = st->Step() == SQLITE_ROW;
  st->Reset();
  return found;
}

}  // namespace

// ---- CSumRec ----

bool CSumRec::IsOnPrintQ() const { return Adjust() != 0; }

bool CSumRec::IsOnEfileQ() const {
  return GetStatusBit(Status(), kStBitFedEfileQueue) ||
         GetStatusBit(Status(), kStBitProvEfileQueue);
}

bool CSumRec::BelongsTo(const KxDbRec_t& rec) const {
  return Client() == rec.Client() && FileId() == rec.FileId();
}

std::string CSumRec::DisplayName(int plan) const {
  if (plan != 1) return TrimRight(Get(kName));
  std::string surname = TrimRight(Get(kSurname));
  std::string given = TrimRight(Get(kGiven));
  if (given.empty()) return surname;
  return surname + ", " + given;
}

// ---- CSumFile ----

struct CSumFile::Impl {
  ClientDb& db;
  int plan, year;
  std::string table;
  std::string sqlRead, sqlNext, sqlWrite, sqlDelete, sqlCreate;

  std::set<uint32_t> reported;  // damaged records already in the log

  // Read's walk in number order, left running inside a read snapshot: the row it stands on.
  static constexpr uint32_t kReadOnReach = 8;  // rows stepped over rather than a new seek
  struct Walk {
    Stmt* st = nullptr;  // one of the connection's held statements while epoch is current
    int64_t epoch = -1;
    bool atRow = false;
    uint32_t at = 0;
    int rc = SQLITE_DONE;  // the last step's result
  } walk;
  std::string sqlReadOn;
  uint32_t lastAsked = 0;  // the number Read was asked last inside a snapshot

  // A stored record longer than a summary record is damaged: logged once, and not taken.
  bool Sound(uint32_t index, std::string_view blob) {
    if (blob.size() <= SumRec_t::kSize) return true;
    if (reported.insert(index).second)
      LogError(db.Path() + " (summaries T" + std::to_string(plan == 4 ? 5013 : plan) + " " +
                   std::to_string(year) + "): record " + std::to_string(index) + " is " +
                   std::to_string(blob.size()) + " bytes long instead of at most " +
                   std::to_string(SumRec_t::kSize) + "; passed over",
               kLogLevelError);
    return false;
  }

  Impl(ClientDb& d, int p, int y) : db(d), plan(p), year(y), table(TableName("sum", p, y)) {
    sqlRead = "SELECT rec FROM " + table + " WHERE idx=?1";
    sqlReadOn = "SELECT idx, rec FROM " + table + " WHERE idx>=?1 ORDER BY idx";
    sqlNext = "SELECT idx, rec FROM " + table + " WHERE idx>?1 ORDER BY idx LIMIT 1";
    sqlWrite = "INSERT OR REPLACE INTO " + table + "(idx, rec) VALUES(?1, ?2)";
    sqlDelete = "DELETE FROM " + table + " WHERE idx=?1";
    sqlCreate = "CREATE TABLE IF NOT EXISTS " + table +
                "(idx INTEGER PRIMARY KEY, rec BLOB NOT NULL)";
  }

  // Before a change: a statement left running does not read through what changes.
  void EndWalk() {
    ClientDb::Impl& m = db.impl();
    if (walk.st && walk.epoch == m.heldEpoch) {
      walk.st->Reset();
      m.held.erase(walk.st);
    }
    walk = Walk();
  }

  void StepWalk() {
    walk.rc = walk.st->Step();
    walk.atRow = walk.rc == SQLITE_ROW;
    if (walk.atRow) walk.at = uint32_t(walk.st->Int(0));
  }

  // One record by its number, sought alone.
  int ReadOne(uint32_t index, CSumRec* out) {
    Stmt* st = db.impl().Cached(sqlRead);
    if (!st) return kBtrNotFound;  // no summary file (any more)
    st->Bind(1, int64_t(index));
    int rc = st->Step();
    bool sound = rc == SQLITE_ROW && Sound(index, st->Blob(0));
    if (sound) FromStored(st->Blob(0), out);
    st->Reset();
    if (rc == SQLITE_ROW) return sound ? kBtrOk : kBtrNotFound;
    return rc == SQLITE_DONE ? kBtrNotFound : kBtrIoError;
  }

  // Read inside a read snapshot: on from the row the walk stands on when the number is a few
  // rows ahead; a walk begins where the numbers asked rise in small steps (elsewhere a record
  // sought alone costs less).
  int ReadOn(uint32_t index, CSumRec* out) {
    ClientDb::Impl& m = db.impl();
    const bool current = walk.st && walk.epoch == m.heldEpoch;
    const bool ahead = index > lastAsked && index - lastAsked <= kReadOnReach;
    lastAsked = index;
    if (!current || !walk.atRow || index < walk.at || index - walk.at > kReadOnReach) {
      if (!ahead) return ReadOne(index, out);
      Stmt* st = current ? walk.st : m.Cached(sqlReadOn);
      if (!st) return kBtrNotFound;  // no summary file (any more)
      st->Reset();
      st->Bind(1, int64_t(index));
      m.held.insert(st);
      walk = Walk{st, m.heldEpoch};
      StepWalk();
    }
    while (walk.atRow && walk.at < index) StepWalk();
    if (!walk.atRow) return walk.rc == SQLITE_DONE ? kBtrNotFound : kBtrIoError;
    if (walk.at != index) return kBtrNotFound;
    std::string_view blob = walk.st->Blob(1);
    if (!Sound(index, blob)) return kBtrNotFound;
    FromStored(blob, out);
    return kBtrOk;
  }

  // Runs a change; when the table is missing (never created, or its creation was rolled back
  // with a transaction) it is created and the change tried once more.
  template <typename BindFn>
  int Change(const std::string& sql, BindFn bind) {
    if (!Writable(db)) return kBtrIoError;
    EndWalk();
    for (int attempt = 0; attempt < 2; ++attempt) {
      Stmt* st = db.impl().Cached(sql);
      if (st) {
        bind(*st);
        int rc = st->Step();
        st->Reset();
        if (rc == SQLITE_DONE) return kBtrOk;
      }
      if (attempt == 0 && (TableExists(db, table) || !db.impl().Exec(sqlCreate)))
        return kBtrIoError;
    }
    return kBtrIoError;
  }
};

CSumFile::CSumFile(ClientDb& db, int plan, int year)
    : impl_(std::make_unique<Impl>(db, plan, year)) {}
CSumFile::~CSumFile() = default;

int CSumFile::Plan() const { return impl_->plan; }
int CSumFile::Year() const { return impl_->year; }

int CSumFile::Read(uint32_t index, CSumRec* out) {
  const ClientDb::Impl& m = impl_->db.impl();
  if (m.readOpen && m.txDepth == 0) return impl_->ReadOn(index, out);
  return impl_->ReadOne(index, out);
}

int CSumFile::Next(uint32_t* index, CSumRec* out) {
  Stmt* st = impl_->db.impl().Cached(impl_->sqlNext);
  if (!st) return kBtrEndOfFile;
  int rc;
  for (bool sound = false; !sound;) {
    st->Bind(1, int64_t(*index));
    rc = st->Step();
    if (rc != SQLITE_ROW) break;
    *index = uint32_t(st->Int(0));
    sound = impl_->Sound(*index, st->Blob(1));
    if (sound) FromStored(st->Blob(1), out);
    st->Reset();
  }
  st->Reset();
  if (rc == SQLITE_ROW) return kBtrOk;
  return rc == SQLITE_DONE ? kBtrEndOfFile : kBtrIoError;
}

struct CSumFileReader::State {
  Stmt st;
  CSumFile::Impl* file = nullptr;
};

CSumFileReader::CSumFileReader(CSumFile* file, uint32_t after) : state_(std::make_unique<State>()) {
  if (!file) return;
  CSumFile::Impl& f = *file->impl_;
  state_->file = &f;
  state_->st = Stmt(f.db.impl().db, "SELECT idx, rec FROM " + f.table + " WHERE idx>?1 ORDER BY idx");
  if (state_->st.ok()) state_->st.Bind(1, int64_t(after));
}

CSumFileReader::~CSumFileReader() = default;

bool CSumFileReader::Next(uint32_t* index, CSumRec* out) { return NextWanted(index, out, nullptr); }

bool CSumFileReader::NextWanted(uint32_t* index, CSumRec* out,
                                const std::function<bool(const uint8_t*, size_t)>& wanted) {
  Stmt& st = state_->st;
  for (;;) {
    if (!st.ok() || st.Step() != SQLITE_ROW) return false;
    std::string_view stored = st.Blob(1);
    *index = uint32_t(st.Int(0));
    if (!state_->file->Sound(*index, stored)) continue;
    if (wanted && !wanted(reinterpret_cast<const uint8_t*>(stored.data()), stored.size()))
      continue;
    FromStored(stored, out);
    return true;
  }
}

int CSumFile::Write(const SumRec_t& rec) {
  return impl_->Change(impl_->sqlWrite, [&](Stmt& st) {
    st.Bind(1, int64_t(rec.Index())).Bind(2, StoredForm(rec));
  });
}

int CSumFile::Delete(uint32_t index) {
  Stmt* st = impl_->db.impl().Cached(impl_->sqlDelete);
  if (!st || !Writable(impl_->db)) return st ? kBtrIoError : kBtrNotFound;
  impl_->EndWalk();
  st->Bind(1, int64_t(index));
  int rc = st->Step();
  st->Reset();
  if (rc != SQLITE_DONE) return kBtrIoError;
  return sqlite3_changes(impl_->db.impl().db) > 0 ? kBtrOk : kBtrNotFound;
}

// ---- CSumFileMgr ----

struct CSumFileMgr::Impl {
  ClientDb& db;
  int plan;
  std::map<int, std::unique_ptr<CSumFile>> files;  // kept for the life of the manager
  uint32_t lastIssued = 0;
  // Which years have a summary file, as last seen; good while the schema stays as it was
  // (another program's change or a rollback of this one moves one of the two).
  std::map<int, bool> exists;
  int64_t seenSchema = -1, seenRollbacks = -1;
  int64_t checkedEpoch = -1;  // the connection's epoch of the last schema check, while it holds

  bool Exists(int year) {
    ClientDb::Impl& m = db.impl();
    int64_t schema = seenSchema;
    if (!m.Held() || checkedEpoch != m.heldEpoch) {
      schema = -2;
      if (Stmt* st = m.Cached("PRAGMA schema_version")) {
        if (st->Step() == SQLITE_ROW) schema = st->Int(0);
        st->Reset();
      }
      checkedEpoch = m.Held() ? m.heldEpoch : -1;
    }
    if (schema != seenSchema || m.rollbacks != seenRollbacks) {
      exists.clear();
      seenSchema = schema;
      seenRollbacks = m.rollbacks;
    }
    auto it = exists.find(year);
    if (it != exists.end()) return it->second;
    bool found = TableExists(db, TableName("sum", plan, year));
    if (schema >= 0) exists[year] = found;
    return found;
  }

  CSumFile* Get(int year) {
    auto& slot = files[year];
    if (!slot) slot = std::make_unique<CSumFile>(db, plan, year);
    return slot.get();
  }
};

CSumFileMgr::CSumFileMgr(ClientDb& db, int plan)
    : impl_(std::make_unique<Impl>(Impl{db, plan, {}, 0, {}, -1, -1})) {}
CSumFileMgr::~CSumFileMgr() = default;

CSumFile* CSumFileMgr::Open(int year) {
  if (!impl_->Exists(year)) return nullptr;
  return impl_->Get(year);
}

CSumFile* CSumFileMgr::OpenOrCreate(int year) {
  ClientDb::Impl& m = impl_->db.impl();
  std::string table = TableName("sum", impl_->plan, year);
  if (!impl_->Exists(year)) {
    if (m.readOnly ||
        !m.Exec("CREATE TABLE IF NOT EXISTS " + table +
                "(idx INTEGER PRIMARY KEY, rec BLOB NOT NULL)"))
      return nullptr;
  }
  return impl_->Get(year);
}

bool CSumFileMgr::GetBestSumRec(const KxDbRec_t& rec, int year, int yearsBack, CSumRec* out,
                                int* outYear) {
  if (rec.SumIndex() == 0) return false;
  return BestSumReader(*this, year, yearsBack).Get(rec, out, outYear);
}

BestSumReader::BestSumReader(CSumFileMgr& mgr, int year, int yearsBack) : year_(year) {
  yearsBack = std::clamp(yearsBack, 0, 100);
  for (int y = year; y >= year - yearsBack; --y)
    if (CSumFile* f = mgr.Open(y)) files_.emplace_back(y, f);
}

bool BestSumReader::Get(const KxDbRec_t& rec, CSumRec* out, int* outYear) const {
  if (rec.SumIndex() == 0) return false;
  for (const auto& [y, f] : files_) {
    if (f->Read(rec.SumIndex(), out) != kBtrOk) continue;
    // The year's own record must be this client's in this family; an earlier year's may
    // have been filed while the client was in another family.
    bool mine = y == year_ ? out->BelongsTo(rec) : out->Client() == rec.Client();
    if (!mine) continue;
    if (outYear) *outYear = y;
    return true;
  }
  return false;
}

uint32_t CSumFileMgr::NewIndex() {
  ClientDb::Impl& m = impl_->db.impl();
  uint32_t highest = impl_->lastIssued;
  // Every year's summary file ("sum_<plan>_<year>") and client record file ("rec_<plan>_<year>")
  // of the plan: an index is in use when a summary or a client record holds it.
  std::vector<int> sumYears, recYears;
  auto yearOf = [&](std::string_view name, std::string_view base) {
    std::string prefix = std::string(base) + "_" + std::to_string(impl_->plan) + "_";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 4 ||
        name.substr(0, prefix.size()) != prefix)
      return -1;
    int year = 0;
    for (char c : name.substr(prefix.size())) {
      if (c < '0' || c > '9') return -1;
      year = year * 10 + (c - '0');
    }
    return year;
  };
  if (Stmt* st = m.Cached("SELECT name FROM sqlite_master WHERE type='table'")) {
    while (st->Step() == SQLITE_ROW) {
      std::string_view name = st->Blob(0);
      if (int y = yearOf(name, "sum"); y >= 0) sumYears.push_back(y);
      if (int y = yearOf(name, "rec"); y >= 0) recYears.push_back(y);
    }
    st->Reset();
  }
  for (int y : sumYears) {
    Stmt* st = m.Cached("SELECT max(idx) FROM " + TableName("sum", impl_->plan, y));
    if (!st) continue;
    if (st->Step() == SQLITE_ROW && !st->IsNull(0))
      highest = std::max(highest, uint32_t(st->Int(0)));
    st->Reset();
  }
  for (int y : recYears) {
    KxDbRec_t r;
    int32_t pos;
    CBtrvEx* f = impl_->db.RecordFile(impl_->plan, y);
    if (f && f->GetLast(7, r.bytes, int(KxDbRec_t::kSize), &pos) == kBtrOk)
      highest = std::max(highest, r.SumIndex());
  }
  impl_->lastIssued = highest + 1;
  return impl_->lastIssued;
}

}  // namespace kx
