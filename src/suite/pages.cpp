/*
 * Keeps the computed pages of a client's return in three SQLite tables per plan and year, and
 * reads them back. A store checks its input first, then writes a client row, a row per page with
 * the fields packed into one blob, and a row per keyword. StoreClientPages deletes the client's
 * old rows before inserting, ClientPagesWriter inserts without deleting, and CopyClientPages
 * copies rows from an attached file. A reader must pass StartClient, which checks the family and
 * loads the keywords, before SeekPage can decode a page for GetField. Page codes take the same
 * normal form when stored and when sought.
 */
#include "pages.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "btrieve_status.h"
#include "byte_layout.h"
#include "client_db_impl.h"

namespace kx {
namespace {

constexpr int32_t kMaxField = 99998;

// The fields of one page as stored: ascending by number, each a 4-byte field number, a 2-byte
// text length and the text (little-endian).
struct FieldRun {
  static constexpr size_t kNumber = 0, kLength = 4, kText = 6;
  // The most a 2-byte length can hold. ValidPages refuses longer text, since Encode would keep
  // only the low 16 bits: 65536 bytes would be written as length 0.
  static constexpr size_t kMaxText = 0xFFFF;

  // Sorts its own copy, so callers may pass fields in any order. Field 12 with "350" becomes 0C 00
  // 00 00 03 00 33 35 30; no fields give an empty string.
  static std::string Encode(std::vector<std::pair<int32_t, std::string>> fields) {
    std::sort(fields.begin(), fields.end());
    std::string out;
    for (const auto& [field, text] : fields) {
      uint8_t head[kText];
      PutLE32(head + kNumber, uint32_t(field));
      PutLE16(head + kLength, uint16_t(text.size()));
      out.append(reinterpret_cast<const char*>(head), kText);
      out += text;
    }
    return out;
  }

  // False when the bytes are not a well-formed run (a damaged database).
  static bool Decode(std::string_view bytes, std::vector<std::pair<int32_t, std::string>>* out) {
    out->clear();
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes.size() - i < kText) return false;
      const uint8_t* head = reinterpret_cast<const uint8_t*>(bytes.data() + i);
      int32_t field = int32_t(GetLE32(head + kNumber));
      size_t length = GetLE16(head + kLength);
      if (bytes.size() - i - kText < length) return false;
      // Strictly ascending numbers are what GetField's binary search relies on, so an equal number
      // is refused as well as a lower one.
      if (!out->empty() && out->back().first >= field) return false;
      out->emplace_back(field, std::string(bytes.substr(i + kText, length)));
      i += kText + length;
    }
    return true;
  }
};

struct PageTables {
  std::string clients, pages, keywords;
  PageTables(int plan, int year)
      : clients(TableName("pqclient", plan, year)),
        pages(TableName("pqpage", plan, year)),
        keywords(TableName("pqkw", plan, year)) {}

  std::string CreateSql() const {
    return "CREATE TABLE IF NOT EXISTS " + clients +
           "(client INTEGER PRIMARY KEY, file_id INTEGER NOT NULL);"
           "CREATE TABLE IF NOT EXISTS " + pages +
           "(client INTEGER, code BLOB, occ INTEGER, fields BLOB NOT NULL,"
           " PRIMARY KEY(client, code, occ)) WITHOUT ROWID;"
           "CREATE TABLE IF NOT EXISTS " + keywords +
           "(client INTEGER, seq INTEGER, keyword INTEGER, value BLOB NOT NULL,"
           " PRIMARY KEY(client, seq)) WITHOUT ROWID;";
  }
};

bool StepDone(Stmt* st) { return st && st->Step() == SQLITE_DONE; }

// Creates the tables of the year when they are missing (a statement on a missing table cannot
// be prepared; one that was prepared before stays cached, so this costs a lookup).
bool EnsureTables(ClientDb::Impl& m, const PageTables& t) {
  // CreateSql makes the keyword table last, so when a statement on it can be prepared the other
  // two are there as well.
  return m.Cached("SELECT 1 FROM " + t.keywords + " LIMIT 0") || m.Exec(t.CreateSql());
}

bool DeleteClient(ClientDb::Impl& m, const PageTables& t, int32_t client) {
  for (const std::string* table : {&t.clients, &t.pages, &t.keywords}) {
    Stmt* st = m.Cached("DELETE FROM " + *table + " WHERE client=?1");
    if (!st || !StepDone(&st->Bind(1, client))) return false;
  }
  return true;
}

bool ValidPages(const ClientPages& pages) {
  std::set<std::pair<std::string, int>> seen;
  for (const ComputedPage& p : pages.pages) {
    // Duplicates are judged on the normal form: "sc9" and "SC9 " with the same occurrence are one
    // page, and would collide on the primary key.
    std::string code = PQPageRdr::PageCode(p.code);
    if (code.empty() || p.occurrence < 0 || !seen.emplace(code, p.occurrence).second)
      return false;
    std::set<int32_t> numbers;
    for (const auto& [field, text] : p.fields)
      if (field < 1 || field > kMaxField || text.size() > FieldRun::kMaxText ||
          !numbers.insert(field).second)
        return false;
  }
  for (const auto& [keyword, text] : pages.keywords)
    if (keyword <= 0 || keyword > 0xFFFF) return false;
  return true;
}

void SetStatus(int* status, int value) {
  if (status) *status = value;
}

// The statements that store one client's pages into tables that hold none of them.
struct PageInserts {
  Stmt* clientRow = nullptr;
  Stmt* pageRow = nullptr;
  Stmt* keywordRow = nullptr;

  bool Prepare(ClientDb::Impl& m, const PageTables& t) {
    clientRow = m.Cached("INSERT INTO " + t.clients + "(client, file_id) VALUES(?1, ?2)");
    pageRow = m.Cached("INSERT INTO " + t.pages +
                       "(client, code, occ, fields) VALUES(?1, ?2, ?3, ?4)");
    keywordRow = m.Cached("INSERT INTO " + t.keywords +
                          "(client, seq, keyword, value) VALUES(?1, ?2, ?3, ?4)");
    return clientRow && pageRow && keywordRow;
  }

  // False when a row could not be written (the client is among them already).
  bool Put(int32_t fileId, int32_t client, const ClientPages& pages) {
    // The client row goes first: its primary key turns away a client stored earlier before any
    // page is written.
    if (!StepDone(&clientRow->Reset().Bind(1, client).Bind(2, fileId))) return false;
    for (const ComputedPage& p : pages.pages)
      if (!StepDone(&pageRow->Reset()
                         .Bind(1, client)
                         .Bind(2, PQPageRdr::PageCode(p.code))
                         .Bind(3, p.occurrence)
                         .Bind(4, FieldRun::Encode(p.fields))))
        return false;
    // The position keeps the order and tells repeated keywords apart: ids 13270, 701, 13270 are
    // stored as seq 0, 1, 2.
    int seq = 0;
    for (const auto& [keyword, text] : pages.keywords)
      if (!StepDone(
              &keywordRow->Reset().Bind(1, client).Bind(2, seq++).Bind(3, keyword).Bind(4, text)))
        return false;
    return true;
  }
};

}  // namespace

bool StoreClientPages(ClientDb& db, int plan, int year, int32_t fileId, int32_t client,
                      const ClientPages& pages) {
  if (client < 1 || !ValidPages(pages)) return false;
  ClientDb::Impl& m = db.impl();
  if (m.readOnly) return false;
  PageTables t(plan, year);
  ClientDb::Transaction tx(db);
  PageInserts ins;
  // Order matters: the tables must exist before statements on them can be prepared, and the old
  // rows must go before Put, which their primary keys would refuse. A false return skips Commit.
  if (!tx.ok() || !EnsureTables(m, t) || !DeleteClient(m, t, client) || !ins.Prepare(m, t) ||
      !ins.Put(fileId, client, pages))
    return false;
  return tx.Commit();
}

struct ClientPagesWriter::Impl {
  ClientDb& db;
  PageTables t;
  bool ready = false;
  PageInserts ins;
};

ClientPagesWriter::ClientPagesWriter(ClientDb& db, int plan, int year)
    : impl_(std::make_unique<Impl>(Impl{db, PageTables(plan, year), false, {}})) {}

ClientPagesWriter::~ClientPagesWriter() = default;

bool ClientPagesWriter::Add(int32_t fileId, int32_t client, const ClientPages& pages) {
  Impl& w = *impl_;
  ClientDb::Impl& m = w.db.impl();
  if (client < 1 || m.readOnly || m.txDepth == 0 || !ValidPages(pages)) return false;
  // The setup waits for the first Add, which is inside the caller's transaction; a failed setup
  // leaves ready false, so the next Add tries again.
  if (!w.ready) w.ready = EnsureTables(m, w.t) && w.ins.Prepare(m, w.t);
  return w.ready && w.ins.Put(fileId, client, pages);
}

bool CopyClientPages(ClientDb& db, const std::string& fromPath, int plan, int year) {
  ClientDb::Impl& m = db.impl();
  struct stat st;  // attaching a missing file would make it
  if (m.readOnly || m.txDepth > 0 || m.readOpen || ::stat(fromPath.c_str(), &st) != 0)
    return false;
  m.ReleaseHeld();
  {
    Stmt attach(m.db, "ATTACH DATABASE ?1 AS kx_copy");
    if (!attach.ok() || attach.BindText(1, fromPath).Step() != SQLITE_DONE) return false;
  }
  const PageTables t(plan, year);
  bool ok = false;
  {
    Stmt has(m.db, "SELECT count(*) FROM kx_copy.sqlite_master WHERE name=?1");
    const bool read = has.ok() && has.BindText(1, t.pages).Step() == SQLITE_ROW;
    const bool any = read && has.Int(0) > 0;
    // A query left on its row would keep kx_copy in use, and SQLite will not detach a database in
    // use.
    has.Reset();
    ok = read && !any;  // nothing computed that year
    if (any) {
      // The transaction lives in this block so that it is over before the DETACH, which SQLite
      // refuses inside one.
      ClientDb::Transaction tx(db);
      // Not EnsureTables: while the other file is attached, its tables answer to their names.
      ok = tx.ok() && m.Exec(t.CreateSql());
      // Same tables on both sides: the rows are moved as they are stored.
      for (const std::string* table : {&t.clients, &t.pages, &t.keywords})
        ok = ok && m.Exec("INSERT INTO main." + *table + " SELECT * FROM kx_copy." + *table);
      // A client present on both sides breaks a primary key, which fails that INSERT; the steps
      // after it, Commit included, are then skipped.
      ok = ok && tx.Commit();
    }
  }
  // The DETACH stands first so that it runs after a failed copy too; a name left attached would
  // make the next ATTACH fail.
  return m.Exec("DETACH DATABASE kx_copy") && ok;
}

bool RemoveClientPages(ClientDb& db, int plan, int year, int32_t client) {
  ClientDb::Impl& m = db.impl();
  if (m.readOnly) return false;
  PageTables t(plan, year);
  ClientDb::Transaction tx(db);
  // Creating missing tables first lets the deletes be prepared, so removing from a year without
  // pages succeeds.
  if (!tx.ok() || !EnsureTables(m, t) || !DeleteClient(m, t, client)) return false;
  return tx.Commit();
}

int ReadClientPages(ClientDb& db, int plan, int year, int32_t fileId, int32_t client,
                    ClientPages* out) {
  *out = ClientPages{};
  PQPageRdr reader(db, plan);
  int status = kBtrNotFound;
  if (!reader.StartClient(fileId, client, year, &status)) return status;
  out->keywords = reader.Keywords();
  PageTables t(plan, year);
  // Codes are blobs, so they sort byte by byte: "L03", "SC9", "T1G", "T4".
  Stmt* st = db.impl().Cached("SELECT code, occ, fields FROM " + t.pages +
                              " WHERE client=?1 ORDER BY code, occ");
  if (!st) return kBtrIoError;
  st->Bind(1, client);
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW) {
    ComputedPage page;
    page.code = std::string(st->Blob(0));
    page.occurrence = int(st->Int(1));
    if (!FieldRun::Decode(st->Blob(2), &page.fields)) {
      // The cached statement outlives this call, so it is reset on the early way out too. `out`
      // keeps the pages read before the damaged one.
      st->Reset();
      return kBtrIoError;
    }
    out->pages.push_back(std::move(page));
  }
  st->Reset();
  return rc == SQLITE_DONE ? kBtrOk : kBtrIoError;
}

std::string PQPageRdr::PageCode(std::string_view code) {
  // Cutting at the NUL comes before trimming and the length check, so the zero-padded "SC9\0"
  // still fits in 3 characters.
  size_t nul = code.find('\0');
  if (nul != std::string_view::npos) code = code.substr(0, nul);
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  if (code.empty() || code.size() > 3) return {};
  std::string out;
  for (char c : code) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control bytes.
    if (uint8_t(c) <= ' ' || c == 0x7F) return {};
    out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return out;
}

PQPageRdr::PQPageRdr(ClientDb& db, int plan) : db_(db), plan_(plan) {}

void PQPageRdr::UseYear(int year) {
  if (year == sqlYear_) return;
  PageTables t(plan_, year);
  selClient_ = "SELECT file_id FROM " + t.clients + " WHERE client=?1";
  selKeywords_ = "SELECT keyword, value FROM " + t.keywords + " WHERE client=?1 ORDER BY seq";
  selPage_ = "SELECT fields FROM " + t.pages + " WHERE client=?1 AND code=?2 AND occ=?3";
  sqlYear_ = year;
}

bool PQPageRdr::StartClient(int32_t fileId, int32_t client, int year, int* status) {
  // Cleared before the lookup, so a failed start leaves nothing of the previous client to be read.
  started_ = havePage_ = false;
  keywords_.clear();
  fields_.clear();
  UseYear(year);
  ClientDb::Impl& m = db_.impl();
  // A table that does not exist yet (nothing computed for that year) cannot be prepared.
  Stmt* st = m.Cached(selClient_);
  if (!st) {
    SetStatus(status, kBtrNotFound);
    return false;
  }
  int rc = st->Bind(1, client).Step();
  if (rc != SQLITE_ROW) {
    st->Reset();
    SetStatus(status, rc == SQLITE_DONE ? kBtrNotFound : kBtrIoError);
    return false;
  }
  bool sameFamily = st->Int(0) == fileId;
  st->Reset();
  if (!sameFamily) {
    SetStatus(status, kBtrNotFound);
    return false;
  }
  // The client row was found, so a missing keyword table is a storage failure, not an absent
  // client.
  st = m.Cached(selKeywords_);
  if (!st) {
    SetStatus(status, kBtrIoError);
    return false;
  }
  st->Bind(1, client);
  while ((rc = st->Step()) == SQLITE_ROW)
    keywords_.emplace_back(int(st->Int(0)), std::string(st->Blob(1)));
  st->Reset();
  if (rc != SQLITE_DONE) {
    keywords_.clear();
    SetStatus(status, kBtrIoError);
    return false;
  }
  started_ = true;
  client_ = client;
  SetStatus(status, kBtrOk);
  return true;
}

bool PQPageRdr::SeekPage(std::string_view code, int occurrence, int, int* status) {
  havePage_ = false;
  fields_.clear();
  // PageCode refuses longer codes, so the cut comes first: "SC9:12" is sought as "SC9".
  std::string key = PageCode(code.substr(0, std::min<size_t>(code.size(), 3)));
  if (!started_ || key.empty()) {
    SetStatus(status, kBtrNotFound);
    return false;
  }
  Stmt* st = db_.impl().Cached(selPage_);
  if (!st) {
    SetStatus(status, kBtrIoError);
    return false;
  }
  int rc = st->Bind(1, client_).Bind(2, key).Bind(3, occurrence).Step();
  // The blob belongs to the statement's current row, so it is decoded before Reset.
  bool decoded = rc == SQLITE_ROW && FieldRun::Decode(st->Blob(0), &fields_);
  st->Reset();
  if (!decoded) {
    fields_.clear();
    // A row that was found but does not decode ends as an I/O error too, since rc is then
    // SQLITE_ROW.
    SetStatus(status, rc == SQLITE_DONE ? kBtrNotFound : kBtrIoError);
    return false;
  }
  havePage_ = true;
  SetStatus(status, kBtrOk);
  return true;
}

bool PQPageRdr::GetField(int32_t field, std::string* text, int) const {
  if (!havePage_) return false;
  auto it = std::lower_bound(fields_.begin(), fields_.end(), field,
                             [](const auto& f, int32_t v) { return f.first < v; });
  if (it == fields_.end() || it->first != field) return false;
  if (text) *text = it->second;
  return true;
}

// Scans in stored order, so the first of repeated keywords wins; the list is empty until a client
// is started.
bool PQPageRdr::GetKeywordDataFirst(int keyword, std::string* text) const {
  for (const auto& [id, value] : keywords_)
    if (id == keyword) {
      if (text) *text = value;
      return true;
    }
  return false;
}

}  // namespace kx
