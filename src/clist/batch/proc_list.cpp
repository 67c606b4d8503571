/*
 * Produces the clients of a batch run one at a time, each stage pulling from the one before.
 * CListTrav holds either a fixed list of client numbers or a copied cursor, chosen in its
 * constructor, and turns what it draws into candidates with record, summary and name. CProcList
 * and CProcListFam call its Next and drop what the access and kind rules refuse, the second
 * replacing a drawn client by its whole family. Positions move forward without a reset, so a
 * traversal serves one pass.
 */
#include "clist/batch/proc_list.h"

#include "clist/batch/family_order.h"
#include "clist/model/cl_doc.h"
#include "clist/model/fam_grp.h"
#include "clist/model/list_objects.h"
#include "clist/model/row_builder.h"
#include "clist/model/row_window.h"
#include "suite/batch_progress.h"
#include "suite/btrieve_status.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/status_words.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

// Copies the bytes out, so the record does not depend on the cursor's buffer after its next step;
// a null pointer gives a default record.
KxDbRec_t RecordAt(const uint8_t* p) {
  KxDbRec_t r;
  if (p) std::memcpy(r.bytes, p, KxDbRec_t::kSize);
  return r;
}

}  // namespace

// An empty result also stands for no family store or a family that does not open;
// CProcListFam::Next then treats the drawn client as a family of one.
std::vector<int32_t> FamilyOrder(CClDoc& doc, int32_t fileId) {
  std::vector<int32_t> out;
  ListObjects* o = doc.Objects();
  if (!o || !o->families) return out;
  auto fam = o->families->Open(fileId, o->settings.year, false);
  if (!fam) return out;
  for (const CFamMem& m : InFamilyOrder(fam->Members())) out.push_back(m.client);
  return out;
}

// ---- CListTrav ----

CListTrav::CListTrav(CClDoc& doc, int source, CBatchProgressDlg* progress)
    : doc_(doc), source_(source), progress_(progress) {
  ListObjects* o = doc.Objects();
  if (o && o->summaries)
    best_ = std::make_unique<BestSumReader>(*o->summaries, o->settings.year,
                                            o->settings.summaryYearsBack);
  switch (source) {
    case kSourceCurrent:
      if (doc.GetCurrentClient() > 0) clients_ = {doc.GetCurrentClient()};
      break;
    case kSourceFamily: {
      const int32_t client = doc.GetCurrentClient();
      const int32_t fileId = o && o->clients ? o->clients->GetFileId(client) : 0;
      if (fileId) clients_ = FamilyOrder(doc, fileId);
      break;
    }
    case kSourceMarked:
      clients_ = doc.MarkedClientsList(true);
      break;
    case kSourceOwnList:
    case kSourceList:
    case kSourceListToo:
      if (o && o->window && o->window->Builder() && o->window->Builder()->GetCursor())
        cursor_ = CopyCursor(*o->window->Builder()->GetCursor());
      break;
    default:
      break;
  }
}

CListTrav::~CListTrav() = default;

bool CListTrav::Load(int32_t client, ProcCandidate* out) const {
  ListObjects* o = doc_.Objects();
  KxDbRec_t rec;
  if (!o || !o->clients || !o->clients->GetKxDbRec(client, &rec)) return false;
  Load(rec, out);
  return true;
}

void CListTrav::Load(const KxDbRec_t& rec, ProcCandidate* out) const {
  const ListObjects* o = doc_.Objects();
  out->rec = rec;
  int year = 0;
  // hasSum implies best_, which is built only when the objects exist, so the name line can read
  // o->settings without testing o.
  out->hasSum = best_ && best_->Get(out->rec, &out->sum, &year);
  // Callers reuse one candidate across calls, so the previous client's summary must not remain.
  if (!out->hasSum) out->sum = CSumRec();
  out->name = out->hasSum ? out->sum.DisplayName(o->settings.plan) : out->rec.Name();
}

bool CListTrav::NextFromCursor(KxDbRec_t* rec) {
  // Loops because a family entry may have no members. Cancelling is looked at only between
  // entries, so a family already fetched is still handed out.
  while (groupAt_ >= group_.size()) {
    if (progress_) {
      progress_->CheckForMessages();
      if (progress_->GetCancelled()) return false;
    }
    int status = 0;
    const bool ok = started_ ? cursor_->Step(true, progress_, status)
                             : cursor_->SeekEnd(true, progress_, status);
    started_ = true;
    if (!ok) return false;
    group_.clear();
    groupAt_ = 0;
    // Kind 2 is what makes the cast to CFamGrp valid. A family of three puts three records in
    // group_, and the next two calls are served without moving the cursor.
    if (cursor_->GetKind() == 2) {
      auto& family = static_cast<CFamGrp&>(*cursor_);
      for (int i = 0; i < family.GetMemberCount(); ++i)
        group_.push_back(RecordAt(family.GetMember(i, nullptr)));
    } else {
      group_.push_back(RecordAt(cursor_->GetRecord(nullptr)));
    }
  }
  *rec = group_[groupAt_++];
  return true;
}

bool CListTrav::Next(ProcCandidate* out) {
  for (;;) {
    if (cursor_) {
      KxDbRec_t rec;
      if (!NextFromCursor(&rec)) return false;
      if (rec.Client() <= 0) continue;
      Load(rec, out);
      return true;
    }
    if (at_ >= clients_.size()) return false;
    const int32_t client = clients_[at_++];
    if (client > 0 && Load(client, out)) return true;
  }
}

// ---- CProcList ----

CProcList::CProcList(CListTrav& source, const ProcListRules& rules)
    : source_(source), rules_(rules) {}

// The user comes from the record in both cases, while the restricted mark comes from the summary
// when there is one. The current client is taken without an access check.
bool CProcList::Visible(const ProcCandidate& c) const {
  if (source_.Source() == kSourceCurrent) return true;
  const bool restricted = c.hasSum ? c.sum.Restricted() : c.rec.Restricted();
  if (!UserMayReach(rules_.user, c.rec.User(), restricted, true)) return false;
  if (source_.Source() == kSourceOwnList) return UserPatternMatches(rules_.ownId, c.rec.User());
  return true;
}

bool CProcList::Next(ProcCandidate* out) {
  while (source_.Next(out))
    if (Visible(*out) && ProcListKindPasses(rules_.kind, rules_.plan, out->Sum(), rules_.setup))
      return true;
  return false;
}

// ---- CProcListFam ----

CProcListFam::CProcListFam(CListTrav& source, const ProcListRules& rules, CClDoc& doc)
    : CProcList(source, rules), doc_(doc) {}

// One member the user may not see refuses the family. Without allMembers that is the whole test,
// since Next has already put the drawn client through the kind test.
bool CProcListFam::FamilyPasses(const std::vector<ProcCandidate>& members) const {
  for (const auto& m : members)
    if (!Visible(m)) return false;
  if (!rules_.allMembers) return true;
  const bool printOrRecalc = rules_.kind == kListPrint || rules_.kind == kListRecalc;
  if (!printOrRecalc) {
    for (const auto& m : members)
      if (!ProcListKindPasses(rules_.kind, rules_.plan, m.Sum(), rules_.setup)) return false;
    return true;
  }
  bool anyPasses = false;
  for (const auto& m : members) {
    const uint32_t second = m.hasSum ? m.sum.Status2() : 0, bits = m.hasSum ? m.sum.Status() : 0;
    const bool head = m.rec.Relationship() == 1;
    // An inactive head refuses the family, other inactive members are passed over. With a ready
    // head that passes the kind, an inactive spouse and a ready dependant that fails the kind, the
    // result is true.
    if (IsInactive(second)) {
      if (head) return false;
      continue;
    }
    if (!statbitsIsOkForProcess(kProcReady, second, bits)) return false;
    anyPasses = anyPasses || ProcListKindPasses(rules_.kind, rules_.plan, m.Sum(), rules_.setup);
  }
  return anyPasses;
}

bool CProcListFam::Next(ProcCandidate* out) {
  for (;;) {
    if (pendingAt_ < pending_.size()) {
      *out = pending_[pendingAt_++];
      return true;
    }
    ProcCandidate c;
    if (!source_.Next(&c)) return false;
    const int32_t fileId = c.rec.FileId();
    // Several members of one family can be drawn; these sets stop a second delivery and a second
    // assessment.
    if (delivered_.count(c.rec.Client()) || failedFamilies_.count(fileId)) continue;
    // Without the all-members option the family goes with a member that qualifies.
    if (!rules_.allMembers && !ProcListKindPasses(rules_.kind, rules_.plan, c.Sum(), rules_.setup))
      continue;
    std::vector<ProcCandidate> members;
    for (int32_t client : FamilyOrder(doc_, fileId)) {
      ProcCandidate m;
      if (source_.Load(client, &m)) members.push_back(m);
    }
    if (members.empty()) members.push_back(c);
    if (!FamilyPasses(members)) {
      failedFamilies_.insert(fileId);
      continue;
    }
    pending_ = std::move(members);
    pendingAt_ = 0;
    for (const auto& m : pending_) delivered_.insert(m.rec.Client());
  }
}

}  // namespace kx::clist
