/*
 * Serves the rows of a family list from copies of one loaded family at a time. A seek or step
 * places the inherited cursor on a record, FindFamily loads the block around it and goes on until
 * the record in the buffer is itself the shown head, and the member methods then move within that
 * block without touching the file. members_ holds the records in the order read, order_ holds
 * indexes into members_ in display order, and current_ is an index into order_, so order_ has to
 * be rebuilt or emptied whenever members_ changes.
 */
#include "fam_grp.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

#include "suite/client_db.h"

namespace kx::clist {
namespace {

constexpr int kFamilyKey = 2;
constexpr int kHead = 1, kSpouse = 2, kDependant = 3, kOtherDependant = 4;
constexpr size_t kMaxHeadsMet = 65536;

}  // namespace

CFamGrp::CFamGrp(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId,
                 std::string_view initialPrefix, bool allUsers, std::string_view userList,
                 bool strict, RecordFilter* filter)
    : CDbTrav(file, queueFilter, plan, key, ownUserId, initialPrefix, allUsers, userList, strict,
              filter),
      filterMembers_(true) {
  SetNumericKey(false);
}

CFamGrp::CFamGrp(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId)
    : CDbTrav(file, queueFilter, plan, key, ownUserId) {
  SetNumericKey(false);
}

CFamGrp::CFamGrp() { SetNumericKey(false); }

// The walk's notes and the families read so far are not copied: the copy starts with none and
// gathers its own. order_ holds indexes rather than pointers, so it fits the copied members_ as it
// stands.
CFamGrp::CFamGrp(const CFamGrp& other)
    : CDbTrav(other),
      filterMembers_(other.filterMembers_),
      members_(other.members_),
      order_(other.order_),
      orderMode_(other.orderMode_),
      current_(other.current_) {}

void CFamGrp::Clear() {
  members_.clear();
  order_.clear();
  current_ = 0;
}

// Rebuilds only the index list from the loaded copies; nothing is read again and current_ keeps
// its number.
void CFamGrp::SetOrderMode(int mode) {
  orderMode_ = mode;
  if (!members_.empty()) BuildOrder();
}

// --- loading a family ---

bool CFamGrp::IsHeadVisible(const KxDbRec_t& rec) {
  std::string_view keyText = GetKeyText(rec.bytes);
  return MatchesPrefix(keyText) && IsUserVisible(keyText, IsRestricted(rec.bytes));
}

// False means only that memory ran out; a client already loaded counts as added and is dropped.
// Demoting the earlier head first leaves at most one head among T1 members, which HeadIndex relies
// on. The demotion changes the shown copy alone, and Member::relationship keeps the stored role.
bool CFamGrp::AddMember(int32_t position, const KxDbRec_t& rec, int relationship) {
  for (const Member& m : members_)
    if (m.rec.Client() == rec.Client()) return true;
  if (relationship == kHead)  // a later head: the earlier one is shown as spouse
    for (Member& m : members_)
      if (m.rec.Relationship() == kHead) m.rec.SetRelationship(kSpouse);
  try {
    members_.push_back(Member{position, rec, rec.Relationship()});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CFamGrp::BuildOrder() {
  order_.clear();
  if (Plan() != kPlanT1) {
    // Every client of the other return types is a block of its own, whatever its role.
    if (!members_.empty()) order_.push_back(0);
    return;
  }
  // Each call appends the members of one role in the order read. A member whose role is none of
  // the four gets no row, though it stays in members_. With head, spouse, dependant, other
  // dependant, dependant loaded in that order, mode 0 gives indexes 0, 2, 4, 1, 3 and mode 1 gives
  // 0, 1, 2, 4, 3.
  auto add = [this](int relationship, bool firstOnly) {
    for (unsigned i = 0; i < members_.size(); ++i) {
      if (members_[i].rec.Relationship() != relationship) continue;
      order_.push_back(i);
      if (firstOnly) return;
    }
  };
  if (orderMode_ == 1 || orderMode_ == -1) {
    add(kHead, true);
    add(kSpouse, true);
    add(kDependant, false);
    add(kOtherDependant, false);
  } else {
    add(kHead, false);
    add(kDependant, false);
    add(kSpouse, false);
    add(kOtherDependant, false);
  }
  // Reversing the finished list makes -1 the mirror of mode 1, and any other negative mode the
  // mirror of mode 0.
  if (orderMode_ < 0) std::reverse(order_.begin(), order_.end());
}

// The result and headHidden are separate answers: a family whose head is hidden can still return
// true, with no members left, so a caller must test both. status is written only on a read error
// and has to be preset by the caller.
bool CFamGrp::LoadFamily(int32_t fileId, int& status, bool& headHidden) {
  Clear();
  headHidden = true;
  CBtrvEx* file = File();
  if (!file) return false;
  const bool t1 = Plan() == kPlanT1;
  bool metHead = false;
  const FamilyRecords::Family& family = familyRecords_.Read(*file, fileId);
  bool whole = true;  // every record of the file id was taken
  for (const FamilyRecords::Record& r : family.records) {
    const KxDbRec_t& rec = r.rec;
    // On the other return types the one record read is the block's head.
    int relationship = t1 ? rec.Relationship() : kHead;
    bool add = true;
    if (relationship == kHead) {
      metHead = true;
      // A hidden head ends the reading, so a visible head stored after it is not considered.
      if (!IsHeadVisible(rec)) {
        whole = false;
        break;
      }
      // The filter is asked about members other than heads only; a head is judged by the
      // visibility test here and by the walk's own tests.
      headHidden = false;
    } else if (filterMembers_ && GetRecordFilter() &&
               !GetRecordFilter()->ClientPasses(rec.bytes, Mode())) {
      add = false;
    }
    if (add && !AddMember(r.position, rec, relationship)) {
      whole = false;
      break;
    }
    if (!t1) {
      whole = false;
      break;
    }
  }
  // The end status counts only when the loop ran through all records; after an early break it says
  // nothing about what was taken.
  if (whole && family.endStatus != 0) status = family.endStatus;

  bool loaded = true;
  if (t1 && !members_.empty() && HeadIndex() < 0) {
    // No head shown: the first spouse stands in; in a family without any head, else its
    // first member.
    int stand = -1;
    for (size_t i = 0; i < members_.size() && stand < 0; ++i)
      if (members_[i].rec.Relationship() == kSpouse) stand = int(i);
    // metHead keeps a dependant from standing in for a head that exists but is hidden: a visible
    // dependant with another user's head stays unshown.
    if (stand < 0 && !metHead) stand = 0;
    if (stand >= 0) {
      KxDbRec_t& standIn = members_[size_t(stand)].rec;
      standIn.SetRelationship(kHead);
      if (IsHeadVisible(standIn)) headHidden = false;
      else loaded = false;
    }
  }
  // order_ is already empty here, since Clear ran at the start, so dropping members_ leaves the
  // two in step.
  if (headHidden) members_.clear();
  else BuildOrder();
  return loaded;
}

int CFamGrp::HeadIndex() const {
  if (Plan() != kPlanT1) return members_.empty() ? -1 : 0;
  for (size_t i = 0; i < members_.size(); ++i)
    if (members_[i].rec.Relationship() == kHead) return int(i);
  return -1;
}

// The cursor must already stand on the record, as both the buffer and position_ are used. False
// with status unchanged means the block is not to be shown; false with a new status is a read
// error.
bool CFamGrp::LoadBlock(int& status) {
  const KxDbRec_t& rec = BufferRec();
  if (Plan() != kPlanT1) {
    // A client of the other return types is a block of its own, whatever file id it shares.
    Clear();
    if (rec.Client() <= 0 || !IsHeadVisible(rec)) return false;
    members_.push_back(Member{position_, rec, rec.Relationship()});
    BuildOrder();
    return true;
  }
  int loadStatus = 0;
  bool headHidden = true;
  const bool loaded = LoadFamily(rec.FileId(), loadStatus, headHidden);
  if (loadStatus != 0) {
    status = loadStatus;
    return false;
  }
  return loaded && !headHidden && !order_.empty();
}

bool CFamGrp::IsAccepted() {
  const int head = HeadIndex();
  if (head < 0 || order_.empty()) return CDbTrav::IsAccepted();
  // The family is shown when the walk stops on its head: the head as stored must pass.
  KxDbRec_t rec = members_[size_t(head)].rec;
  rec.SetRelationship(members_[size_t(head)].relationship);
  return Accepts(rec.bytes);
}

// --- walking ---

bool CFamGrp::FindFamily(bool forward, bool stepFirst, std::optional<int32_t> skipFileId,
                         CBatchProgressDlg* progress, int& status) {
  // A family is shown once, where its head sorts: its other members are passed over. The
  // heads of the families met on the way are kept by file id while the walk goes on.
  std::unordered_map<int32_t, int32_t>& heads = headsMet_;
  const bool t1 = Plan() == kPlanT1;
  // What was met holds while the file is unchanged: another program's change may have made
  // another member the head.
  if (CBtrvEx* file = File(); file && t1) {
    const uint64_t mark = file->ChangeMark();
    if (mark != headsMark_) heads.clear();
    headsMark_ = mark;
  }
  // Without stepFirst the first pass judges the record already in the buffer. After that each
  // continue leads to a step, so the loop ends on a shown family, a read error or a step that
  // fails.
  for (bool step = stepFirst;; step = true) {
    if (step && !PlainStep(forward, progress, status)) return false;
    const KxDbRec_t& rec = BufferRec();
    if (rec.Client() <= 0) continue;
    const int32_t here = position_;
    if (t1) {
      const int32_t fileId = rec.FileId();
      // An empty optional equals no file id, so a seek, which passes none, skips nothing here.
      if (fileId == skipFileId) continue;
      auto known = heads.find(fileId);
      // Take a family whose first record is Alpha and whose shown head is Zulu. At Alpha the load
      // notes Zulu's position, which is not here, and the walk goes on; at Zulu the noted position
      // matches and the family is shown.
      if (known != heads.end() && known->second != here) continue;
    }
    int loadStatus = 0;
    const bool shown = LoadBlock(loadStatus);
    if (loadStatus != 0) {
      status = loadStatus;
      return false;
    }
    const int head = HeadIndex();
    const int32_t headAt = shown && head >= 0 ? members_[size_t(head)].position : 0;
    if (t1) {
      if (heads.size() >= kMaxHeadsMet) heads.clear();  // a bound, not a loss: read again
      heads[rec.FileId()] = headAt;
    }
    if (!shown || headAt != here) continue;
    // Shown now: its members are loaded, and the walk passes its other members unread.
    if (t1) familyRecords_.Forget(rec.FileId());
    position_ = here;
    // Going backward the block is entered from below, so its last row becomes current.
    current_ = forward ? 0 : int32_t(order_.size()) - 1;
    status = 0;
    return true;
  }
}

bool CFamGrp::SeekValue(bool forward, const KeyValue& key, CBatchProgressDlg* progress,
                        int& status) {
  current_ = 0;
  headsMet_.clear();
  if (PlainSeek(forward, key, progress, status) &&
      FindFamily(forward, false, std::nullopt, progress, status))
    return true;
  // A failed seek leaves no family loaded, unlike a failed Step, which keeps the old one.
  Clear();
  return false;
}

bool CFamGrp::Step(bool forward, CBatchProgressDlg* progress, int& status) {
  const int head = HeadIndex();
  if (members_.empty() || head < 0) return false;
  // On from the head's place; on T1 the rest of its family is passed over.
  position_ = members_[size_t(head)].position;
  std::optional<int32_t> fileId;
  if (Plan() == kPlanT1) fileId = members_[size_t(head)].rec.FileId();
  // FindFamily overwrites the loaded family with each block it tries, so the family is set aside
  // first. position_ is not put back on failure, as the next Step sets it from the head again.
  std::vector<Member> members = members_;
  std::vector<unsigned> order = order_;
  int32_t current = current_;
  if (FindFamily(forward, true, fileId, progress, status)) return true;
  // No further family: the one loaded stays.
  members_ = std::move(members);
  order_ = std::move(order);
  current_ = current;
  return false;
}

int CFamGrp::FindShownAt(int32_t position) const {
  for (size_t i = 0; i < order_.size(); ++i)
    if (members_[order_[i]].position == position) return int(i);
  return -1;
}

int CFamGrp::FindShownClient(int32_t client) const {
  for (size_t i = 0; i < order_.size(); ++i)
    if (members_[order_[i]].rec.Client() == client) return int(i);
  return -1;
}

bool CFamGrp::ReadClient(int32_t client, int& status) {
  // A client already loaded is answered from its copy, even if the file has changed since; Reread
  // avoids that by clearing first.
  int shown = FindShownClient(client);
  if (shown >= 0) {
    current_ = shown;
    status = 0;
    return true;
  }
  headsMet_.clear();
  if (!PlainReadClient(client, status) || !LoadBlock(status)) return false;
  shown = FindShownClient(client);
  // The client's family can be loaded without the client having a row, for example when the filter
  // left it out.
  if (shown < 0) return false;
  current_ = shown;
  return true;
}

bool CFamGrp::Reread(int32_t client, int& status) {
  Clear();
  return ReadClient(client, status);
}

bool CFamGrp::GoToRow(int32_t position, bool membersFirst, int& status) {
  current_ = 0;
  if (membersFirst) {
    int shown = FindShownAt(position);
    if (shown >= 0) {
      current_ = shown;
      status = 0;
      return true;
    }
  }
  headsMet_.clear();
  if (!PlainGoToPosition(position, status) || !LoadBlock(status)) return false;
  int shown = FindShownAt(position);
  if (shown < 0) return false;
  current_ = shown;
  return true;
}

bool CFamGrp::GoToPosition(int32_t position, int& status) {
  return GoToRow(position, true, status);
}

int32_t CFamGrp::GetPosition() {
  if (current_ >= 0 && size_t(current_) < order_.size())
    return members_[order_[size_t(current_)]].position;
  return position_;
}

// The pointer leads into members_ while a member is current, so it holds only until the family is
// replaced or cleared.
const uint8_t* CFamGrp::GetRecord(int* length) {
  if (current_ >= 0 && size_t(current_) < order_.size()) {
    if (length) *length = int(KxDbRec_t::kSize);
    return members_[order_[size_t(current_)]].rec.bytes;
  }
  return CDbTrav::GetRecord(length);
}

const uint8_t* CFamGrp::GetMember(int index, int* length) {
  if (index < 0 || size_t(index) >= order_.size()) return nullptr;
  current_ = index;
  return GetRecord(length);
}

const uint8_t* CFamGrp::GetEndRecord(bool forward, int* length, CBatchProgressDlg* progress) {
  int status = 0;
  if (!SeekEnd(forward, progress, status) || order_.empty()) return nullptr;
  return GetMember(forward ? 0 : GetMemberCount() - 1, length);
}

const uint8_t* CFamGrp::GetStepRecord(bool forward, int* length, CBatchProgressDlg* progress) {
  int status = 0;
  if (forward) {
    // The index moves before the step is tried. On the last of five rows it goes from 4 to 5; if
    // no family follows, Step leaves it at 5, and a step back then returns row 4.
    if (++current_ >= GetMemberCount()) {
      if (!Step(true, progress, status)) return nullptr;
      current_ = 0;
    }
  } else {
    if (--current_ < 0) {
      if (!Step(false, progress, status)) return nullptr;
      current_ = GetMemberCount() - 1;
    }
  }
  return GetRecord(length);
}

std::unique_ptr<CDbTrav> CopyCursor(CDbTrav& cursor) {
  // Kind 2 must mean a CFamGrp, as the cast is unchecked. Copying one as a plain CDbTrav would
  // lose the loaded family.
  if (cursor.GetKind() == 2) return std::make_unique<CFamGrp>(static_cast<CFamGrp&>(cursor));
  return std::make_unique<CDbTrav>(cursor);
}

}  // namespace kx::clist
