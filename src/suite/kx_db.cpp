/*
 * Keeps a client's database record, summary record and family file in step for one return type and
 * year. Lookups go through the record file's keys. Additions open a transaction, let Agree copy
 * the shared values into the records, insert, and commit last, so a return before the commit
 * leaves nothing stored.
 */
#include "kx_db.h"

#include <algorithm>

#include "btrv_file.h"
#include "client_db.h"
#include "fam_file.h"
#include "sum_file.h"

namespace kx {
namespace {

constexpr int kKeyClient = 0, kKeyFileId = 2, kKeyEntry = 7;
constexpr int kLen = int(KxDbRec_t::kSize);

// Makes a new client's records agree: client number, file id, summary index and role.
void Agree(KxDbRec_t* rec, SumRec_t* sum, int role, uint32_t index, int year) {
  // The file id must be settled first, because it is copied into the summary further down.
  if (rec->FileId() == 0) rec->SetFileId(rec->Client());
  rec->SetRelationship(role);
  rec->SetSumIndex(index);
  if (!sum) return;
  sum->SetClient(rec->Client());
  sum->SetFileId(rec->FileId());
  sum->SetIndex(index);
  // A year the caller has already set is kept.
  if (sum->Year() == 0) sum->SetYear(year);
  // The flag fields are written together, so the summary's own restricted, language and province
  // values are read back and passed in again; only the role changes.
  sum->SetFlagFields(sum->Restricted(), role, sum->French(), sum->Province());
}

}  // namespace

CKxDb::CKxDb(ClientDb& db, int plan, int year) : db_(db), plan_(plan), year_(year) {}

CBtrvEx* CKxDb::RecordFile() { return db_.RecordFile(plan_, year_); }

bool CKxDb::Exists(int32_t client) {
  KxDbRec_t r;
  return GetKxDbRec(client, &r);
}

bool CKxDb::GetKxDbRec(int32_t client, KxDbRec_t* out) {
  CBtrvEx* f = RecordFile();
  int32_t pos;
  return f && f->ReadClient(client, out->bytes, kLen, &pos) == kBtrOk;
}

int32_t CKxDb::GetFileId(int32_t client) {
  KxDbRec_t r;
  return GetKxDbRec(client, &r) ? r.FileId() : 0;
}

int32_t CKxDb::GetHouseHeadForFileId(int32_t fileId) {
  CBtrvEx* f = RecordFile();
  if (!f) return 0;
  KxDbRec_t r;
  int32_t pos;
  int st = f->GetEqual(kKeyFileId, KeyValue::Number(fileId), r.bytes, kLen, &pos);
  // Records with the same file id follow one another on this key. GetNext runs on into the next
  // family, hence the test of the file id on each pass.
  while (st == kBtrOk && r.FileId() == fileId) {
    if (r.Relationship() == 1) return r.Client();
    st = f->GetNext(kKeyFileId, &pos, r.bytes, kLen);
  }
  return 0;
}

int32_t CKxDb::FreeClientNumber(int32_t low, int32_t high) {
  low = std::max(low, int32_t(1));
  CBtrvEx* f = RecordFile();
  if (!f || low > high) return 0;
  int32_t candidate = low;
  KxDbRec_t r;
  int32_t pos;
  int st = f->GetGreaterOrEqual(kKeyClient, KeyValue::Number(candidate), r.bytes, kLen, &pos);
  // Counts upward for as long as the records match the candidate. With clients 10, 11, 13 and 20
  // and low 10, it passes 10 and 11, then meets 13 while the candidate is 12, and returns 12.
  while (st == kBtrOk && r.Client() == candidate) {
    // Tested before the increment, so the candidate never goes past high and cannot overflow.
    if (candidate == high) return 0;
    ++candidate;
    st = f->GetNext(kKeyClient, &pos, r.bytes, kLen);
  }
  // Running out of records means the candidate is free; any other status is a read failure and
  // gives 0, the same answer as a full range.
  return (st == kBtrOk || st == kBtrEndOfFile || st == kBtrNotFound) ? candidate : 0;
}

int CKxDb::WalkPhysical(const std::function<bool(const KxDbRec_t&, int32_t pos)>& visit) {
  CBtrvEx* f = RecordFile();
  if (!f) return kBtrIoError;
  KxDbRec_t r;
  int32_t pos;
  int st = f->GetFirst(kKeyEntry, r.bytes, kLen, &pos);
  while (st == kBtrOk) {
    if (!visit(r, pos)) return kBtrOk;
    st = f->GetNext(kKeyEntry, &pos, r.bytes, kLen);
  }
  // Reaching the end is success, as is a visitor that stops early; only a read error comes back as
  // a failure.
  return st == kBtrEndOfFile ? kBtrOk : st;
}

int CKxDb::AddClient(KxDbRec_t* rec, SumRec_t* sum, int role) {
  CBtrvEx* f = RecordFile();
  if (!f) return kBtrIoError;
  ClientDb::Transaction tx(db_);
  if (!tx.ok()) return kBtrIoError;
  CSumFileMgr* sums = db_.Summaries(plan_);
  Agree(rec, sum, role, sums->NewIndex(), year_);
  int32_t pos;
  // Inserting first exposes a taken client number before the summary or family file is touched.
  int st = f->Insert(rec->bytes, &pos);
  if (st != kBtrOk) return st;
  if (sum) {
    CSumFile* sf = sums->OpenOrCreate(year_);
    if (!sf || sf->Write(*sum) != kBtrOk) return kBtrIoError;
  }
  auto fam = db_.Families(plan_)->Open(rec->FileId(), year_, true);
  fam->SetMember({rec->Client(), role, false});
  if (!fam->Commit() || !tx.Commit()) return kBtrIoError;
  return kBtrOk;
}

int CKxDb::AddClientRecord(KxDbRec_t* rec) {
  CBtrvEx* f = RecordFile();
  if (!f) return kBtrIoError;
  ClientDb::Transaction tx(db_);
  if (!tx.ok()) return kBtrIoError;
  // The role is not set here, unlike in AddClient; the caller must have put it in the record.
  if (rec->FileId() == 0) rec->SetFileId(rec->Client());
  rec->SetSumIndex(db_.Summaries(plan_)->NewIndex());
  int32_t pos;
  int st = f->Insert(rec->bytes, &pos);
  if (st != kBtrOk) return st;
  return tx.Commit() ? kBtrOk : kBtrIoError;
}

int CKxDb::AddClients(const std::function<bool(NewClient*)>& next, int64_t* count) {
  if (count) *count = 0;
  CBtrvEx* f = RecordFile();
  if (!f) return kBtrIoError;
  ClientDb::Transaction tx(db_);
  if (!tx.ok()) return kBtrIoError;
  CSumFileMgr* sums = db_.Summaries(plan_);
  CSumFile* thisYear = nullptr;
  CSumFile* priorYear = nullptr;
  // Asked for once and then counted up locally, so nothing else may hand out indexes for this
  // return type until the batch is finished.
  uint32_t index = sums->NewIndex();
  std::vector<std::pair<int32_t, CFamMem>> members;
  int failed = kBtrOk;
  auto nc = std::make_unique<NewClient>();

  auto fill = [&](KxDbRec_t* out) {
    *nc = NewClient();
    if (!next(nc.get())) return false;
    Agree(&nc->rec, nc->withSum ? &nc->sum : nullptr, nc->role, index, year_);
    // Both years' summaries share one index, which is how the single index in the client record
    // finds either.
    if (nc->withPriorSum) Agree(&nc->rec, &nc->priorSum, nc->role, index, year_ - 1);
    ++index;
    if (nc->withSum) {
      if (!thisYear) thisYear = sums->OpenOrCreate(year_);
      if (!thisYear || thisYear->Write(nc->sum) != kBtrOk) failed = kBtrIoError;
    }
    if (nc->withPriorSum) {
      if (!priorYear) priorYear = sums->OpenOrCreate(year_ - 1);
      if (!priorYear || priorYear->Write(nc->priorSum) != kBtrOk) failed = kBtrIoError;
    }
    members.push_back({nc->rec.FileId(), {nc->rec.Client(), nc->role, false}});
    // False also means the end of the input to InsertAll, so the failure is kept in `failed` and
    // looked at after the insert.
    if (failed != kBtrOk) return false;
    *out = nc->rec;
    return true;
  };
  int64_t n = 0;
  int st = f->InsertAll(fill, &n);
  if (st == kBtrOk) st = failed;
  if (st == kBtrOk && !db_.Families(plan_)->AddMembers(year_, members)) st = kBtrIoError;
  if (st != kBtrOk) return st;
  if (!tx.Commit()) return kBtrIoError;
  if (count) *count = n;
  return kBtrOk;
}

}  // namespace kx
