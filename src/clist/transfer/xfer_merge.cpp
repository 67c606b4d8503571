/*
 * Merges a transfer file into the database, one tax year of one family at a time. Run reads the
 * records in order and hands each to a handler by its tag: a member record settles the decision
 * for that client, and the data records after it are taken or passed over by that decision and
 * their revisions. New clients and summaries are gathered in memory and family data in the open
 * family file, until the next year, the family's end or a stop record makes CommitYear store them
 * in one transaction. The first failure stays in the result's code and ends the loop.
 */
#include "clist/transfer/xfer_merge.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clist/common/resource_strings.h"
#include "clist/transfer/comp_buff.h"
#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_records.h"
#include "clist/transfer/xfer_volumes.h"
#include "suite/batch_progress.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/cp1252.h"
#include "suite/fam_file.h"
#include "suite/fold.h"
#include "suite/kx_db.h"
#include "suite/log_error.h"
#include "suite/pages.h"
#include "suite/section_map.h"
#include "suite/sum_file.h"

namespace kx::clist {

namespace {

constexpr unsigned kMsgClientMerged = 32917;
constexpr int kStrMergeTitle = 58657;
constexpr int kStrMergedNew = 59394, kStrMergedExisting = 58637, kStrNotMerged = 58638;
constexpr int kStrRunFailed = 58644, kStrMergedCount = 58645;
constexpr int kCodeDbError = 59395, kCodeOtherFamily = 59396, kCodeRoleConflict = 409;
constexpr int kCodeNameDiffers = 58649, kCodeNoHeadForSpouse = 58650, kCodeNoHead = 58651,
              kCodeFamilyFull = 58652, kCodeRefused = 58654, kCodeRestricted = 91611;
constexpr size_t kDisplayName = 25;
// A summary whose year lies outside this range is ignored, so a damaged one cannot create a
// summary file for a year such as 0.
constexpr int kFirstSummaryYear = 1900, kLastSummaryYear = 2200;

std::string Format(const std::string& format, int32_t client) {
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), client);
  return text;
}

// One member of the current family as the log tells it at the family's end.
struct MergedMember {
  int32_t client = 0, fileId = 0;
  int result = 0;  // 5 added, 4 written, 1 refused, 2 skipped, 0 nothing
  std::string name;
};

// A summary record of a year, written with the family file.
struct SummaryWrite {
  int year;
  SumRec_t sum;
};

// A client new to the database, stored when its year's family file is committed.
struct NewMember {
  KxDbRec_t rec;
  int role = 0;
  // They wait for AddClientRecord, since their index comes from the client's stored record.
  std::vector<SummaryWrite> sums;
};

class Merger {
 public:
  Merger(ClientDb& db, const MergeOptions& o, const MergeSinks& s)
      : db_(db), o_(o), s_(s), moduleYear_(XferFullYear(o.year)), year_(moduleYear_) {}

  MergeResult Run(XferReader& in);

 private:
  std::string Text(int id) const { return ResourceString(id, o_.lang).value_or(""); }
  void Log(const std::string& line) {
    if (s_.progress) s_.progress->PostToLog(line);
  }
  // The first failure wins: after a database error, the truncation that Run reports for the
  // unfinished family does not replace it.
  void Fail(int code) {
    if (r_.code == kXferOk) r_.code = code;
  }

  void OnFamily(int32_t fileId);
  void OnYear(int year);
  void OnMember(const XferMemberRec& m);
  void OnRecord(const std::vector<uint8_t>& rec);
  void OnFamilyRecord(const std::vector<uint8_t>& rec);
  void OnFamilyEnd(int entries);
  bool CommitYear();

  int Lookup(int32_t client) const;
  // `inDatabase`: the practice held the client before this run.
  int Check(const XferMemberRec& m, bool exists, bool inDatabase, const KxDbRec_t& existing);
  NewMember* Pending(int32_t client);
  // The roles of the family in the database and among its new members.
  std::vector<std::pair<int32_t, int>> FamilyRoles(int32_t fileId);
  MergedMember* Entry(int32_t client);
  // Raises a result of nothing or skipped to written. Added and refused stay, so a new client is
  // still logged as new after its records arrive.
  void Written() {
    if (MergedMember* e = Entry(cur_); e && (e->result == 0 || e->result == 2)) e->result = 4;
  }
  bool Unpack(const std::vector<uint8_t>& rec, XferDataHead* head);
  bool HasRecord(int section);
  void OwnSection(int section, const XferDataHead& head);

  ClientDb& db_;
  const MergeOptions& o_;
  const MergeSinks& s_;
  MergeResult r_;
  bool cancelled_ = false;
  bool endRecord_ = false;  // "EXX" ended the reading
  int64_t entries_ = 0;     // batch entries of the families read

  // The first decision of each client: those the user gave for the run, the others for the
  // current family (so memory stays flat in the number of clients).
  struct Decision {
    int value;
    bool asked;
  };
  std::map<int32_t, Decision> decisions_;
  int forAll_ = kDecNone;
  int lastChoice_ = CMergeThisClientDlg::kMerge;

  // The current family and year.
  bool inFamily_ = false;
  int32_t fileId_ = 0;
  const int moduleYear_;  // the year whose client records the list shows
  // Initialised from moduleYear_, so it must stay declared after it.
  int year_;              // the year of the family file being merged
  std::unique_ptr<CFamFile> fam_;
  bool newFamily_ = false;
  std::vector<MergedMember> merged_;
  std::vector<NewMember> pending_;
  std::vector<SummaryWrite> summaries_;
  std::vector<int32_t> pagesGone_;

  // The current member.
  int32_t cur_ = 0;
  int curRole_ = 0;
  bool curAll_ = false;  // the member came with every section
  // Whether the member's permanent and client data records were taken. Later sections of the
  // member follow them, so those two records must come first in the file.
  bool write1_ = false, write22_ = false;
  bool have1_ = false;  // a permanent record of the member was read whole

  std::vector<uint8_t> raw_;
};

MergedMember* Merger::Entry(int32_t client) {
  for (MergedMember& e : merged_)
    if (e.client == client) return &e;
  return nullptr;
}

NewMember* Merger::Pending(int32_t client) {
  for (NewMember& p : pending_)
    if (p.rec.Client() == client) return &p;
  return nullptr;
}

// A refusal stored under the file id goes for the whole family: with file id 500 and client 500
// refused, client 501 is refused too, whatever its own decision. Next comes the client's own
// decision, then the one given for all.
int Merger::Lookup(int32_t client) const {
  auto head = decisions_.find(fileId_);
  if (head != decisions_.end() && head->second.value == kDecRefused) return kDecRefused;
  auto own = decisions_.find(client);
  return own != decisions_.end() ? own->second.value : forAll_;
}

std::vector<std::pair<int32_t, int>> Merger::FamilyRoles(int32_t fileId) {
  std::vector<std::pair<int32_t, int>> roles;
  if (CBtrvEx* f = db_.Clients(o_.plan, moduleYear_)->RecordFile()) {
    KxDbRec_t r;
    int32_t pos;
    int st = f->GetEqual(2, KeyValue::Number(fileId), r.bytes, int(r.kSize), &pos);
    while (st == kBtrOk && r.FileId() == fileId) {
      roles.emplace_back(r.Client(), r.Relationship());
      st = f->GetNext(2, &pos, r.bytes, int(r.kSize));
    }
  }
  // New members are not in the database before CommitYear, yet a spouse must find the head read
  // just before it.
  for (const NewMember& p : pending_)
    if (p.rec.FileId() == fileId) roles.emplace_back(p.rec.Client(), p.role);
  return roles;
}

int Merger::Check(const XferMemberRec& m, bool exists, bool inDatabase, const KxDbRec_t& old) {
  const int32_t client = m.Client();
  const int role = m.Role();
  // Only its preparer changes a restricted client.
  if (inDatabase && o_.user && !UserMayReach(*o_.user, old.User(), old.Restricted(), true))
    return kCodeRestricted;
  if (exists) {
    // One number may stand for two different clients. A changed name alone is accepted; the client
    // is refused only when the field at kDbReserved52 differs as well.
    if (FoldKey(GetFixedText(m.Name20(), 20)) != FoldKey(old.Name()) &&
        m.Reserved52() != int32_t(GetLE32(old.bytes + XferMemberRec::kDbReserved52)))
      return kCodeNameDiffers;
    if (o_.plan == kPlanT1 && old.FileId() != fileId_) return kCodeOtherFamily;
    // A stored role 3 meeting an incoming role 1 is a conflict; a stored 1 meeting an incoming 3
    // is not.
    if (old.Relationship() != 1 && old.Relationship() != 2 && role != 3 && role != 4)
      return kCodeRoleConflict;
  }
  std::vector<std::pair<int32_t, int>> roles = FamilyRoles(fileId_);
  // The reason why the head must precede the others in the file: only a head can begin a T1
  // family.
  if (o_.plan == kPlanT1 && role != 1 &&
      std::none_of(roles.begin(), roles.end(), [](const auto& x) { return x.second == 1; }))
    return role == 2 ? kCodeNoHeadForSpouse : kCodeNoHead;
  if (role == 1 || role == 2) {
    auto other = [&](int r) {
      return std::any_of(roles.begin(), roles.end(),
                         [&](const auto& x) { return x.second == r && x.first != client; });
    };
    bool isMember = std::any_of(roles.begin(), roles.end(), [&](const auto& x) {
      return x.first == client && (x.second == 1 || x.second == 2);
    });
    // With client 10 as head and 11 as spouse, client 12 is refused in either role, while 11
    // passes because no other client holds the spouse's place.
    if (other(1) && other(2) && !isMember) return kCodeFamilyFull;
  }
  return kXferOk;
}

// year_ is left alone, since the year record that follows sets it. Decisions the user gave
// survive; those reached otherwise end with the family.
void Merger::OnFamily(int32_t fileId) {
  // A family begun before this one and never ended is dropped whole.
  inFamily_ = true;
  fileId_ = fileId;
  merged_.clear();
  fam_.reset();
  newFamily_ = false;
  pending_.clear();
  summaries_.clear();
  pagesGone_.clear();
  std::erase_if(decisions_, [](const auto& d) { return !d.second.asked; });
}

// The gathered data belongs to the old year, so it is stored before year_ changes. merged_ is
// kept, because a family's members are logged once at its end.
void Merger::OnYear(int year) {
  if (!CommitYear()) return;
  year_ = year;
}

// Settles the member's decision from one already known, the checks, and then the question to the
// user. After that it prepares what the data records need: a pending record for a new client and
// the open family file.
void Merger::OnMember(const XferMemberRec& m) {
  cur_ = m.Client();
  curRole_ = m.Role();
  curAll_ = m.AllSections();
  write1_ = write22_ = have1_ = false;
  std::string name = XferMemberName(o_.plan, m.Name20()).substr(0, kDisplayName);

  KxDbRec_t old;
  bool exists = db_.Clients(o_.plan, moduleYear_)->GetKxDbRec(cur_, &old);
  // Added by this run in an earlier year of the family: not the practice's own client.
  const MergedMember* seen = Entry(cur_);
  const bool inDatabase = exists && !(seen && seen->result == 5);
  if (NewMember* p = Pending(cur_)) {
    exists = true;
    old = p->rec;
  }
  int dec = Lookup(cur_);
  // The checks run again for each year, even after the user chose to merge; a refused or skipped
  // client needs none.
  if (dec != kDecRefused && dec != kDecSkip) {
    if (int code = Check(m, exists, inDatabase, old)) {
      dec = kDecRefused;
      int text = (code >= 58649 && code <= 58653) ? code
                 : code == 123                    ? kCodeNoHead
                 : (code == kCodeRoleConflict || code == kCodeOtherFamily || code == kCodeDbError ||
                    code == kCodeRestricted)
                     ? code
                     : kCodeRefused;
      Log(Format(Text(text), cur_));
    }
  }
  const bool asking = dec == kDecNone;
  if (asking) {
    CMergeThisClientDlg dlg(cur_, name, !exists, lastChoice_, o_.lang);
    // Without a presenter the client is skipped. A dialog that was closed without OK is judged by
    // OnClose, whatever choice it held.
    CMergeThisClientDlg::Outcome out =
        s_.ask ? (s_.ask(dlg) ? dlg.OnOk() : CMergeThisClientDlg::OnClose())
               : CMergeThisClientDlg::Outcome{kDecSkip, kDecNone, false};
    if (dlg.choice >= 0) lastChoice_ = dlg.choice;
    if (out.forAll != kDecNone) forAll_ = out.forAll;
    // Run leaves its loop without calling CommitYear, so what was gathered for the current year is
    // not stored.
    if (out.stop) {
      r_.stopped = true;
      return;
    }
    dec = out.decision;
  }
  const bool writes = dec == kDecMerge || dec == kDecReplace;
  const bool added = !exists && writes;
  if (added) {
    NewMember p;
    m.FillDbRec(p.rec.bytes);
    p.rec.SetFileId(fileId_);  // the family it joins, whatever a damaged member record says
    p.rec.SetRelationship(curRole_);
    p.role = curRole_;
    pending_.push_back(p);
  }
  // emplace leaves an existing entry alone, so the first decision stays in force when the client
  // returns in another year.
  decisions_.emplace(cur_, Decision{dec, asking});
  if (!fam_ && writes) {
    CFamFileMgr* fams = db_.Families(o_.plan);
    const bool existed = fams->Exists(fileId_, year_);
    // A T1 family file that does not exist yet is begun only by its head. Until then fam_ is null
    // and OnRecord passes the data of other members over.
    if (existed || o_.plan != kPlanT1 || curRole_ == 1) {
      fam_ = fams->Open(fileId_, year_, true);
      newFamily_ = !existed;
    }
  }
  if (fam_ && writes) {
    const auto& members = fam_->Members();
    if (std::none_of(members.begin(), members.end(), [&](const CFamMem& x) { return x.client == cur_; }))
      fam_->SetMember({cur_, curRole_, false});
  }
  // An existing client starts at 0 and becomes written only when one of its records is taken, so a
  // merge in which nothing was newer is logged as not merged.
  const int result = added ? 5 : (dec == kDecRefused || dec == kDecSkip) ? dec : 0;
  if (MergedMember* e = Entry(cur_)) {
    if (e->result == 0 || e->result == 2) e->result = result ? result : e->result;
  } else {
    merged_.push_back({cur_, fileId_, result, name});
  }
}

bool Merger::Unpack(const std::vector<uint8_t>& rec, XferDataHead* head) {
  std::copy(rec.begin(), rec.begin() + XferDataHead::kSize, head->bytes);
  const uint8_t* stored = rec.data() + XferDataHead::kSize;
  const size_t storedLen = rec.size() - XferDataHead::kSize;
  const uint32_t rawLen = head->RawLength();
  // The length comes from the file, so it is bounded before raw_ is resized to it.
  if (rawLen > XferDataHead::kMaxRawLength) return false;
  raw_.resize(rawLen);
  if (head->Compressed()) {
    if (!DecompBuff(stored, storedLen, raw_.data(), raw_.size(), rawLen)) return false;
  } else {
    if (storedLen != rawLen) return false;
    std::copy(stored, stored + storedLen, raw_.begin());
  }
  return head->Crc() == 0 || head->Crc() == XferCrc32(raw_.data(), raw_.size());
}

bool Merger::HasRecord(int section) {
  uint32_t len = 0;
  uint8_t probe = 0;
  return fam_->GetClientRec(cur_, section, &probe, 0, &len) != kBtrNotFound;
}

void Merger::OwnSection(int section, const XferDataHead& head) {
  const int dec = Lookup(cur_);
  NewMember* p = Pending(cur_);
  if (section == kSecDbRecord) {
    // Only a client added by this run takes the rest of its database record.
    if (!p || raw_.size() != KxDbRec_t::kSize) return;
    KxDbRec_t rec;
    std::copy(raw_.begin(), raw_.end(), rec.bytes);
    // Number, family and role were settled in OnMember and must not be overwritten by the file's
    // values.
    rec.SetClient(p->rec.Client());
    rec.SetFileId(p->rec.FileId());
    rec.SetRelationship(p->role);
    p->rec = rec;
    return;
  }
  const int year = head.Version();
  if (raw_.size() != SumRec_t::kSize || year < kFirstSummaryYear || year > kLastSummaryYear) return;
  SumRec_t sum;
  std::copy(raw_.begin(), raw_.end(), sum.bytes);
  if (p) {
    p->sums.push_back({year, sum});
    return;
  }
  KxDbRec_t rec;
  if (!db_.Clients(o_.plan, moduleYear_)->GetKxDbRec(cur_, &rec)) return;
  // "Keep the newer": the summary of the later activity; otherwise each part with the record
  // of its year written just before: the return's state (the status) with the client data
  // record, the rest (names, address, preparer) with the permanent record.
  if (dec == kDecMerge) {
    // For a summary no newer than the stored one, taking just the client data record merges the
    // incoming return state into the old summary, taking just the permanent record keeps the old
    // state in the incoming one, and taking both uses the incoming summary whole. Other years than
    // year_ keep the old summary.
    CSumFile* file = db_.Summaries(o_.plan)->Open(year);
    CSumRec old;
    if (file && file->Read(rec.SumIndex(), &old) == kBtrOk && old.Client() == cur_ &&
        sum.Activity() <= old.Activity()) {
      const bool state = write22_ && year == year_, rest = write1_ && year == year_;
      if (!state && !rest) return;
      if (!rest) {
        old.CopyReturnState(sum);
        std::copy(std::begin(old.bytes), std::end(old.bytes), sum.bytes);
      } else if (!state) {
        sum.CopyReturnState(old);
      }
      sum.SetActivity(old.Activity());
    }
  }
  // The index in the file belongs to the database it came from; here the summary takes the
  // client's own.
  sum.SetClient(cur_);
  sum.SetFileId(rec.FileId());
  sum.SetIndex(rec.SumIndex());
  summaries_.push_back({year, sum});
  Written();
}

// Applies one data record of the current member. The name is refreshed before the decision is
// looked at, so the log lines of refused and skipped clients use it too.
void Merger::OnRecord(const std::vector<uint8_t>& rec) {
  XferDataHead head;
  if (!Unpack(rec, &head)) return;  // a damaged record is passed over
  const int section = head.Section();
  if (section == kSecPermanent && raw_.size() >= 68) {
    if (MergedMember* e = Entry(cur_)) {
      // "%-30.10s%-30.10s" of the two name parts, or "%-60.20s" of the one name.
      uint8_t name20[20];
      std::fill(std::begin(name20), std::end(name20), uint8_t(' '));
      const bool halves = o_.plan == kPlanT1 || o_.plan == kPlanT3;
      auto part = [&](size_t from, size_t width, uint8_t* to) {
        for (size_t i = 0; i < width && raw_[from + i] != 0; ++i) to[i] = raw_[from + i];
      };
      // Two parts of 10 from offsets 8 and 38, or one of 20 from offset 8; the last byte read is
      // 47, within the 68 tested above.
      part(8, halves ? 10 : 20, name20);
      if (halves) part(38, 10, name20 + 10);
      std::string name = XferMemberName(o_.plan, name20).substr(0, kDisplayName);
      if (!name.empty()) e->name = name;
    }
  }
  const int dec = Lookup(cur_);
  // Covers database records and summaries too, so a client without an open family file gets
  // neither.
  if ((dec != kDecMerge && dec != kDecReplace) || !fam_) {
    write1_ = write22_ = false;
    return;
  }
  if (section == kSecDbRecord || section == kSecSummary) return OwnSection(section, head);
  if (!IsMemberSection(section)) return;
  const auto& members = fam_->Members();
  if (section == kSecPermanent &&
      std::none_of(members.begin(), members.end(), [&](const CFamMem& m) { return m.client == cur_; }))
    fam_->SetMember({cur_, curRole_, false});

  bool write;
  if (section == kSecPermanent || section == kSecClientData) {
    std::vector<uint8_t> old;
    uint32_t len = 0;
    uint8_t probe = 0;
    const bool has = fam_->GetClientRec(cur_, section, &probe, 0, &len) != kBtrNotFound;
    if (has) {
      old.resize(len);
      fam_->GetClientRec(cur_, section, old.data(), len, &len);
    }
    // The record's own revision stamp, which it keeps as it is written here.
    const int32_t in = ClientRecord::RevisionOf(section, raw_.data(), raw_.size()),
                  was = ClientRecord::RevisionOf(section, old.data(), old.size());
    // Incoming revision 7 replaces 5, while 5 against 5 keeps the stored record. Revision 1 on
    // both sides is the exception and is written.
    write = dec == kDecReplace || (!has && !raw_.empty()) || (has && (in > was || (in == 1 && was == 1)));
    (section == kSecPermanent ? write1_ : write22_) = write;
    if (section == kSecPermanent) have1_ = true;
    if (write) pagesGone_.push_back(cur_);
  } else if (section == kSecPrior && have1_) {
    // Follows the permanent record, so that both come from the same side. Without one in the file,
    // the rule below decides.
    write = write1_;
  } else {
    // A record the member lacks is always taken; one it has follows the client data record.
    write = dec == kDecReplace || write22_ || !HasRecord(section);
  }
  if (!write) return;
  // Without every section the return must be calculated and printed again here: the client
  // data record says so, the summary keeps what the list showed.
  if (section == kSecClientData && !curAll_ &&
      raw_.size() >= ClientRecord::Data::kStatus + 4) {
    // Bits 3 and 7 go, for T1 also 4 and 5: a low byte of 0xFF becomes 0x77, or 0x47 for T1. The
    // other bits stay.
    uint32_t clear = 1u << 3 | 1u << 7;
    if (o_.plan == kPlanT1) clear |= 1u << 4 | 1u << 5;
    uint8_t* word = raw_.data() + ClientRecord::Data::kStatus;
    PutLE32(word, GetLE32(word) & ~clear);
  }
  fam_->SetClientRec(cur_, section, raw_.data(), uint32_t(raw_.size()));
  Written();
}

// Taken only for a family file that this run created; an existing family keeps its own record.
void Merger::OnFamilyRecord(const std::vector<uint8_t>& rec) {
  XferDataHead head;
  if (!newFamily_ || !fam_ || !Unpack(rec, &head) || raw_.empty()) return;
  fam_->SetClientRec(0, kSecFamily, raw_.data(), uint32_t(raw_.size()));
}

// Stores everything gathered for the current family and year, or returns true at once if there is
// nothing. The gathered data is cleared on failure as well, and a false result means that the
// run's code is set.
bool Merger::CommitYear() {
  if (!fam_ && pending_.empty() && summaries_.empty()) return true;
  bool ok = false;
  {
    ClientDb::Transaction tx(db_);
    ok = tx.ok();
    CKxDb* clients = db_.Clients(o_.plan, moduleYear_);
    CSumFileMgr* sums = db_.Summaries(o_.plan);
    // Clients go first, because only a stored client record gives its summaries their index. After
    // that each step runs only while `ok` holds, and a failure leaves tx without its Commit.
    for (NewMember& p : pending_) {
      if (!ok) break;
      ok = clients->AddClientRecord(&p.rec) == kBtrOk;
      for (SummaryWrite& w : p.sums) {
        w.sum.SetClient(p.rec.Client());
        w.sum.SetFileId(p.rec.FileId());
        w.sum.SetIndex(p.rec.SumIndex());
        summaries_.push_back(w);
      }
    }
    for (const SummaryWrite& w : summaries_) {
      if (!ok) break;
      CSumFile* file = sums->OpenOrCreate(w.year);
      ok = file && file->Write(w.sum) == kBtrOk;
    }
    for (int32_t client : pagesGone_)
      if (ok) ok = RemoveClientPages(db_, o_.plan, year_, client);
    if (ok && fam_) ok = fam_->Commit();
    if (ok) ok = tx.Commit();
  }
  if (!ok) {
    if (db_.HeldByAnother()) {
      char line[1024];
      std::snprintf(line, sizeof line, Text(kStrClientsHeldByAnother).c_str(),
                    Utf8ToCp1252(db_.Path()).c_str());
      Log(line);
    } else {
      Log(Format(Text(kCodeDbError), fileId_));
    }
    Fail(kCodeDbError);
  } else if (fam_ && s_.notify) {
    // Sent after the commit, so a receiver that reads the database finds the merged data. It goes
    // out for every member of the family file, merged or not.
    for (const CFamMem& m : fam_->Members()) s_.notify(kMsgClientMerged, m.client);
  }
  fam_.reset();
  newFamily_ = false;
  pending_.clear();
  summaries_.clear();
  pagesGone_.clear();
  return ok;
}

void Merger::OnFamilyEnd(int entries) {
  // On failure inFamily_ stays set, and Run reports that the reading ended inside a family.
  if (!CommitYear()) return;
  inFamily_ = false;
  ++r_.families;
  entries_ += entries;
  for (const MergedMember& e : merged_) {
    const int text = e.result == 5 ? kStrMergedNew : e.result == 4 ? kStrMergedExisting : kStrNotMerged;
    char line[160];
    std::snprintf(line, sizeof line, "%s #%d  %s", Text(text).c_str(), e.client, e.name.c_str());
    Log(line);
    if (e.result == 4 || e.result == 5) {
      ++r_.merged;
      if (s_.audit) s_.audit(19, e.client, e.client);
    }
  }
  merged_.clear();
  std::erase_if(decisions_, [](const auto& d) { return !d.second.asked; });
  if (s_.progress) {
    s_.progress->AdvanceAtomicProgressBar();
    // The count comes from the file, so the limit keeps a damaged one from holding up the run.
    for (int i = 0; i < entries && i < 100000; ++i) s_.progress->NextBatchTransaction();
  }
}

MergeResult Merger::Run(XferReader& in) {
  if (s_.progress) {
    s_.progress->Init(kStrMergeTitle, in.FirstHeader().Clients());
    s_.progress->InitAtomicProgressBar(20);
  }
  XferRecord rec;
  ClientDb::ReadScope read(db_);
  while (!r_.stopped && r_.code == kXferOk) {
    if (s_.progress) {
      s_.progress->CheckForMessages();
      if (s_.progress->GetCancelled()) {
        cancelled_ = r_.stopped = true;
        break;
      }
    }
    XferReader::Status st = in.Next(&rec);
    if (st == XferReader::Status::kEnd) break;
    if (st == XferReader::Status::kFailed) {
      if (in.Code() == kXferBadRecord) Log("FATAL ERROR 1582 No match on merge record signature");
      Fail(in.Code());
      break;
    }
    // Nothing outside a family is taken.
    if (!inFamily_ && rec.tag != XferTag::kFamily && rec.tag != XferTag::kStop) continue;
    switch (rec.tag) {
      case XferTag::kFamily: OnFamily(XferIntRec::Value(rec.bytes.data())); break;
      case XferTag::kYear: OnYear(XferIntRec::Value(rec.bytes.data())); break;
      case XferTag::kMember: {
        XferMemberRec m;
        std::copy(rec.bytes.begin(), rec.bytes.end(), m.bytes);
        OnMember(m);
        break;
      }
      case XferTag::kPlan: break;  // every record of a member is kept for its plan 0
      case XferTag::kRecord: OnRecord(rec.bytes); break;
      case XferTag::kFamilyRecord: OnFamilyRecord(rec.bytes); break;
      case XferTag::kEnd: OnFamilyEnd(XferIntRec::Value(rec.bytes.data())); break;
      case XferTag::kStop:
        // Stores the year still open; the flag then spares this file the entry count test below.
        if (CommitYear()) inFamily_ = false;
        endRecord_ = true;
        goto done;
      default: break;
    }
  }
done:
  // A file cut at a family's end: fewer batch entries than its header counts (a count at the
  // field's limit may be cut).
  const int counted = in.FirstHeader().Clients();
  // A header count of 12 with only 9 entries read means a truncated file, though each family in it
  // ended properly.
  if (r_.code == kXferOk && !r_.stopped && !inFamily_ && !endRecord_ && counted < 0xFFFF &&
      entries_ < counted)
    Fail(kXferTruncated);
  // After a failure this only sets insideFamily, because Fail keeps the earlier code.
  if (inFamily_ && !r_.stopped) {
    r_.insideFamily = true;
    Fail(kXferTruncated);
  }
  if (r_.code == kXferTruncated || r_.code == kXferBadLength || r_.code == kXferAbandoned ||
      r_.code == kXferReadError)
    Log(Text(XferCodeString(r_.code, o_.plan)));
  if (r_.merged > 0 && s_.audit) s_.audit(136, 0, 0);
  char text[64];
  std::snprintf(text, sizeof text, "Merged %lld clients", (long long)r_.merged);
  LogError(text, kLogLevelInfo);
  if (s_.progress && !cancelled_) {
    s_.progress->FillAtomicProgressBar();
    std::string status = r_.code != kXferOk ? Text(kStrRunFailed)
                                            : Format(Text(CountStringId(kStrMergedCount, long(r_.merged), o_.lang)),
                                                     int32_t(r_.merged));
    s_.progress->TransactionStatusMessage(status);
    s_.progress->PostToLog(status);
  }
  return r_;
}

}  // namespace

MergeResult MergeTransferFile(ClientDb& db, const MergeOptions& options, XferReader& in,
                              const MergeSinks& sinks) {
  Merger m(db, options, sinks);
  return m.Run(in);
}

}  // namespace kx::clist
