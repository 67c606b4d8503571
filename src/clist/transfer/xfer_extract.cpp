/*
 * Writes the families of a batch as a run of tagged records: a family record, then for each tax
 * year the members with their data and the family's own record, and at last an end record.
 * ExtractFamilies cuts the batch into runs of one file id and hands each to a FamilyWriter, whose
 * output passes through Emit to the volume writer. Cancelling is noticed in Emit and is not a
 * failure code, so callers test both the code and `cancelled`. The volume set is finished only
 * after a run with neither.
 */
#include "clist/transfer/xfer_extract.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "clist/common/resource_strings.h"
#include "clist/transfer/comp_buff.h"
#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_records.h"
#include "clist/transfer/xfer_volumes.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/log_error.h"
#include "suite/section_map.h"
#include "suite/sum_file.h"

namespace kx::clist {

namespace {

constexpr size_t kOutputBuffer = 262172;
constexpr int kStrExtracted = 58636, kStrLeftOut = 91610;

// The display order of a transfer: head, spouse, dependants, other dependants, others.
int RoleRank(int role) { return role >= 1 && role <= 4 ? role : 5; }

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

class FamilyWriter {
 public:
  FamilyWriter(ClientDb& db, const ExtractOptions& o, XferVolumeWriter& out,
               CBatchProgressDlg* progress)
      : db_(db), o_(o), out_(out), progress_(progress) {
    rec_.reserve(kOutputBuffer);
    // Smaller than the output buffer by one data head, so a head with the largest body that fits
    // here still stays within what rec_ reserved.
    work_.resize(kOutputBuffer - XferDataHead::kSize);
  }

  bool cancelled = false;
  // The members of the last family that the user may not reach, left out.
  std::vector<int32_t> leftOut;

  // Writes one family; 0 or the failure. `logged` receives the members written.
  int Family(int32_t fileId, int entries, std::vector<KxDbRec_t>* logged);

 private:
  // A cancelled run returns kXferOk with nothing written. The loops above this must therefore test
  // `cancelled` themselves, or they would go on through the remaining members and years.
  int Emit(const uint8_t* p, size_t n) {
    if (progress_) {
      progress_->CheckForMessages();
      if (progress_->GetCancelled()) {
        cancelled = true;
        return kXferOk;
      }
    }
    return out_.Write(p, n);
  }
  int EmitInt(XferTag tag, int32_t v) {
    XferIntRec r(tag, v);
    return Emit(r.bytes, r.kSize);
  }
  int EmitData(XferTag tag, int section, int32_t version, const uint8_t* data, size_t n);
  int Member(CFamFile& fam, const CFamMem& mem, int sumTop, int sumBottom,
             std::vector<KxDbRec_t>* logged);

  ClientDb& db_;
  const ExtractOptions& o_;
  XferVolumeWriter& out_;
  CBatchProgressDlg* progress_;
  std::vector<uint8_t> rec_, work_;
  std::vector<std::pair<int, std::vector<uint8_t>>> recs_;
};

int FamilyWriter::EmitData(XferTag tag, int section, int32_t version, const uint8_t* data,
                           size_t n) {
  if (n > XferDataHead::kMaxRawLength) return kXferTooLarge;
  XferDataHead h;
  XferRecHead::Put(h.bytes, 0, tag);
  h.SetSection(section);
  h.SetVersion(version);
  h.SetRawLength(uint32_t(n));
  h.SetCrc(XferCrc32(data, n));
  size_t stored = 0;
  const uint8_t* body = data;
  // Data that CompBuff does not pack goes out raw, without setting the compressed flag, if it fits
  // work_. For 1000 bytes packed to 400, the head tells 1000 as raw and 400 as stored length.
  if (CompBuff(data, n, work_.data(), work_.size(), &stored)) {
    h.SetCompressed(true);
    body = work_.data();
  } else if (n <= work_.size()) {
    stored = n;
  } else {
    return kXferTooLarge;
  }
  h.SetStoredLength(uint32_t(stored));
  PutLE32(h.bytes + XferRecHead::kLength, uint32_t(XferDataHead::kSize + stored));
  rec_.assign(h.bytes, h.bytes + h.kSize);
  rec_.insert(rec_.end(), body, body + stored);
  return Emit(rec_.data(), rec_.size());
}

// Sends the member record, the plan marker, the family-file sections, the database record and last
// the summaries from sumTop down to sumBottom. A member is added to `logged` only once no step has
// failed.
int FamilyWriter::Member(CFamFile& fam, const CFamMem& mem, int sumTop, int sumBottom,
                         std::vector<KxDbRec_t>* logged) {
  KxDbRec_t rec;
  if (!db_.Clients(o_.plan, o_.year)->GetKxDbRec(mem.client, &rec)) {
    rec = KxDbRec_t();
    rec.SetClient(mem.client);
    rec.SetFileId(fam.FileId());
    rec.SetRelationship(mem.role);
  }
  // Tested before the first Emit, so a member left out leaves no trace in the file. It can come up
  // again in each year, hence the search for duplicates.
  if (o_.user && !UserMayReach(*o_.user, rec.User(), rec.Restricted(), true)) {
    if (std::find(leftOut.begin(), leftOut.end(), mem.client) == leftOut.end())
      leftOut.push_back(mem.client);
    return kXferOk;
  }
  XferMemberRec m = XferMemberRec::From(rec.bytes, o_.allSections);
  if (int rc = Emit(m.bytes, m.kSize)) return rc;
  if (!fam.GetClientRecs(mem.client, &recs_)) return kXferReadError;
  if (int rc = EmitInt(XferTag::kPlan, 0)) return rc;
  for (const auto& [type, data] : recs_) {
    if (!IsMemberSection(type) || (!o_.allSections && IsOptionalSection(type))) continue;
    const int32_t version = ClientRecord::RevisionOf(type, data.data(), data.size());
    if (int rc = EmitData(XferTag::kRecord, type, version, data.data(), data.size())) return rc;
    if (cancelled) return kXferOk;
  }
  // What the client database keeps of the member outside its family file.
  if (int rc = EmitData(XferTag::kRecord, kSecDbRecord, 0, rec.bytes, rec.kSize)) return rc;
  CSumFileMgr* sums = db_.Summaries(o_.plan);
  for (int y = sumTop; y >= sumBottom && !cancelled; --y) {
    CSumFile* file = sums->Open(y);
    CSumRec sum;
    if (!file || file->Read(rec.SumIndex(), &sum) != kBtrOk || sum.Client() != mem.client) continue;
    // A summary has its tax year in the version field, where the merge reads it back.
    if (int rc = EmitData(XferTag::kRecord, kSecSummary, y, sum.bytes, sum.kSize)) return rc;
  }
  logged->push_back(rec);
  return kXferOk;
}

// With both limits 0 and the year 2023, the range is 2023 down to 2022. A family with no file in
// the range still gets its family and end records.
int FamilyWriter::Family(int32_t fileId, int entries, std::vector<KxDbRec_t>* logged) {
  const int high = o_.yearHigh ? o_.yearHigh : o_.year;
  const int low = o_.yearLow ? o_.yearLow : o_.year - 1;
  CFamFileMgr* fams = db_.Families(o_.plan);
  std::vector<int> years;
  for (int y = high; y >= low; --y)
    if (fams->Exists(fileId, y)) years.push_back(y);
  leftOut.clear();
  if (int rc = EmitInt(XferTag::kFamily, fileId)) return rc;
  std::vector<int32_t> seen;
  for (size_t i = 0; i < years.size() && !cancelled; ++i) {
    const int year = years[i];
    // Summaries of years without a family file of their own travel with the year above.
    const int sumTop = i == 0 ? high : year;
    // For a range of 2023 to 2019 with files for 2023 and 2020, the first pass takes summaries
    // 2023 to 2021 and the second 2020 to 2019, so no year is sent twice.
    const int sumBottom = i + 1 == years.size() ? low : years[i + 1] + 1;
    auto fam = fams->Open(fileId, year, false);
    if (!fam) return kXferReadError;
    if (int rc = EmitInt(XferTag::kYear, year)) return rc;
    std::vector<CFamMem> members = fam->Members();
    // The head must come first: the merge refuses a T1 spouse or dependant whose family has no
    // head yet. The stable sort keeps the file's order within a role.
    std::stable_sort(members.begin(), members.end(), [](const CFamMem& a, const CFamMem& b) {
      return RoleRank(a.role) < RoleRank(b.role);
    });
    std::vector<KxDbRec_t> yearMembers;
    for (const CFamMem& mem : members) {
      if (int rc = Member(*fam, mem, sumTop, sumBottom, &yearMembers)) return rc;
      if (cancelled) return kXferOk;
    }
    for (const KxDbRec_t& r : yearMembers)
      if (std::find(seen.begin(), seen.end(), r.Client()) == seen.end()) {
        seen.push_back(r.Client());
        logged->push_back(r);
      }
    std::vector<uint8_t> family(0);
    uint32_t len = 0;
    uint8_t probe = 0;
    // Reading with length 0 only fetches the record's size for the buffer. A family without this
    // record sends an empty one, which the merge ignores.
    if (fam->GetClientRec(0, kSecFamily, &probe, 0, &len) != kBtrNotFound) {
      family.resize(len);
      fam->GetClientRec(0, kSecFamily, family.data(), len, &len);
    }
    if (int rc = EmitData(XferTag::kFamilyRecord, 0, 0, family.data(), family.size())) return rc;
  }
  if (cancelled) return kXferOk;
  // The count of batch entries, not of members; the merge adds these up and compares the sum with
  // the file header.
  return EmitInt(XferTag::kEnd, entries);
}

}  // namespace

// 88 gives 1988, 87 gives 2087 and 2023 stays as it is.
int XferFullYear(int year) {
  if (year >= 100) return year;
  return year >= 88 ? 1900 + year : 2000 + year;
}

std::string XferMemberName(int plan, const uint8_t* name20) {
  std::string name = GetFixedText(name20, 20);
  if (plan == 2 || plan == 4) return TrimRight(name);
  std::string first = TrimRight(name.substr(0, std::min<size_t>(10, name.size())));
  std::string second = name.size() > 10 ? TrimRight(name.substr(10)) : "";
  return second.empty() ? first : first + ", " + second;
}

ExtractResult ExtractFamilies(ClientDb& db, const ExtractOptions& options,
                              std::span<const XferEntry> entries, XferVolumeWriter& out,
                              CBatchProgressDlg* progress, const XferAudit& audit) {
  ExtractResult result;
  ExtractOptions o = options;
  // The writer holds a reference to `o`, so the year is widened before any family is written and
  // `o` must outlive the writer.
  o.year = XferFullYear(o.year);
  FamilyWriter writer(db, o, out, progress);
  const std::string extracted = ResourceString(kStrExtracted, o.lang).value_or("Extracted");
  ClientDb::ReadScope read(db);
  // Only neighbouring entries form a family: file ids 7, 7, 9 give two families with 2 and 1
  // entries, while 7, 9, 7 would give three.
  for (size_t i = 0; i < entries.size() && result.code == kXferOk;) {
    size_t end = i;
    while (end < entries.size() && entries[end].fileId == entries[i].fileId) ++end;
    std::vector<KxDbRec_t> members;
    result.code = writer.Family(entries[i].fileId, int(end - i), &members);
    // A cancelled family has code 0, so this test comes before the counting; its members are
    // neither logged nor audited.
    if (writer.cancelled) break;
    if (result.code != kXferOk) break;
    ++result.families;
    for (const KxDbRec_t& r : members) {
      ++result.clients;
      if (progress) {
        char line[160];
        std::snprintf(line, sizeof line, "%s #%d  %s", extracted.c_str(), r.Client(),
                      XferMemberName(o.plan, r.bytes + KxDbRec_t::kName).c_str());
        progress->PostToLog(line);
      }
      if (audit) audit(18, r.FileId(), r.Client());
    }
    for (int32_t client : writer.leftOut) {
      ++result.leftOut;
      if (!progress) continue;
      char line[256];
      std::snprintf(line, sizeof line, ResourceString(kStrLeftOut, o.lang).value_or("%d").c_str(),
                    client);
      progress->PostToLog(line);
    }
    if (progress)
      for (size_t k = i; k < end; ++k) progress->NextBatchTransaction();
    i = end;
  }
  result.cancelled = writer.cancelled;
  if (result.code == kXferOk && !result.cancelled) result.code = out.Finish();
  if (result.clients > 0 && audit) audit(135, 0, 0);
  char text[64];
  std::snprintf(text, sizeof text, "Extracted %lld clients", (long long)result.clients);
  LogError(text, kLogLevelInfo);
  return result;
}

}  // namespace kx::clist
