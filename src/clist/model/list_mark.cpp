/*
 * Decides which rows are marked by combining signed client entries with one range, and walks the
 * marked clients in turn. IsMarked answers for both the list and the range walk, so the two agree.
 * GetFirstMarked must come before GetNextMarked: the walk hands out the positive entries, then
 * copies the list's cursor and tests the range's rows group by group. Clear, or a sort kind change
 * that drops the range, ends a walk under way.
 */
#include "list_mark.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clist/filters/text_match.h"
#include "db_trav.h"
#include "fam_grp.h"
#include "suite/batch_progress.h"
#include "suite/fold.h"
#include "suite/kx_db_rec.h"

namespace kx::clist {
namespace {

constexpr int kKeyNameWidth = int(KxDbRec_t::kNameWidth);

// A cursor of the same kind, file, key, visibility and filter.
// The database name at the start of a row's name, folded as the key orders it.
std::string KeyNameOf(const uint8_t* name) {
  return FoldKey(std::string_view(reinterpret_cast<const char*>(name), kKeyNameWidth));
}

KxDbRec_t RecordAt(const uint8_t* p) {
  KxDbRec_t r;
  if (p) std::memcpy(r.bytes, p, KxDbRec_t::kSize);
  return r;
}

}  // namespace

ListMark::ListMark(int sortKind) : sortKind_(uint8_t(sortKind)) {}

ListMark::ListMark(const ListMark& other)
    : RowMarks(other),
      markedCount_(other.markedCount_),
      unmarkedCount_(other.unmarkedCount_),
      rangeState_(other.rangeState_),
      sortKind_(other.sortKind_),
      rangeNumeric_(other.rangeNumeric_),
      rangeStartClient_(other.rangeStartClient_),
      rangeEndClient_(other.rangeEndClient_),
      walkState_(other.walkState_),
      entryIndex_(other.entryIndex_),
      rangePosition_(other.rangePosition_),
      walkWhole_(other.walkWhole_),
      walkGroup_(other.walkGroup_),
      walkMember_(other.walkMember_),
      cursorSource_(other.cursorSource_),
      notice_(other.notice_) {
  std::copy(std::begin(other.entries_), std::end(other.entries_), entries_);
  std::memcpy(rangeStartText_, other.rangeStartText_, sizeof rangeStartText_);
  std::memcpy(rangeEndText_, other.rangeEndText_, sizeof rangeEndText_);
  // A cursor exists only while the range is being walked; a copy taken among the entries goes on
  // by entryIndex_ alone. If the copied cursor cannot reach the saved row, only the copy's walk
  // ends.
  if (other.walkCursor_) {
    walkCursor_ = CopyCursor(*other.walkCursor_);
    int status = 0;
    if (!walkCursor_->GoToRow(rangePosition_, false, status)) EndWalk();
  }
}

ListMark::~ListMark() = default;

void ListMark::Clear() {
  std::fill(std::begin(entries_), std::end(entries_), 0);
  markedCount_ = unmarkedCount_ = 0;
  rangeState_ = kNoRange;
  rangeStartClient_ = rangeEndClient_ = 0;
  std::memset(rangeStartText_, 0, sizeof rangeStartText_);
  std::memset(rangeEndText_, 0, sizeof rangeEndText_);
  EndWalk();
}

std::vector<int32_t> ListMark::Entries() const {
  std::vector<int32_t> out;
  for (int i = 0; i < kMaxEntries && entries_[i] != 0; ++i) out.push_back(entries_[i]);
  return out;
}

// --- entries ---

int ListMark::IndexOf(int32_t value) const {
  // Used slots are contiguous, and a zero ends them unless all 100 are in use, hence both loop
  // conditions. Either sign matches, so a client never gets two entries.
  for (int i = 0; i < kMaxEntries && entries_[i] != 0; ++i)
    if (entries_[i] == value || entries_[i] == -value) return i;
  return -1;
}

int ListMark::Find(int32_t client) const {
  int i = IndexOf(client);
  if (i < 0) return 0;
  return entries_[i] == client ? 1 : -1;
}

bool ListMark::AddEntry(int32_t value) {
  int i = IndexOf(value);
  if (i >= 0) {
    if (entries_[i] == value) return true;
    // Turning the sign keeps the entry's place and needs no free slot: a single mark 4 that a
    // later range covers becomes -4 on Toggle, even with 100 entries in use.
    entries_[i] = value;
    if (value > 0) ++markedCount_, --unmarkedCount_;
    else --markedCount_, ++unmarkedCount_;
    return true;
  }
  int used = markedCount_ + unmarkedCount_;
  if (used >= kMaxEntries) return false;
  entries_[used] = value;
  if (used + 1 < kMaxEntries) entries_[used + 1] = 0;
  if (value > 0) ++markedCount_;
  else ++unmarkedCount_;
  return true;
}

// The index must name a used entry. The sign is counted before the shift overwrites it. If {6, 2,
// 9} has handed out 6 and 2, entryIndex_ is 2; removing 6 leaves {2, 9} and entryIndex_ 1, so 9
// still comes next.
void ListMark::RemoveEntry(int index) {
  if (entries_[index] > 0) --markedCount_;
  else --unmarkedCount_;
  std::copy(entries_ + index + 1, entries_ + kMaxEntries, entries_ + index);
  entries_[kMaxEntries - 1] = 0;
  // A walk under way keeps its place among the entries left.
  if (walkState_ == kWalkEntries && index < entryIndex_) --entryIndex_;
}

// Returns true in every case, so that Toggle can pass it on as its refused result.
bool ListMark::Refuse(MarkNotice notice) {
  if (notice_) notice_(notice);
  return true;
}

// --- marks and the range ---

bool ListMark::NumericKey() const {
  CDbTrav* cursor = Cursor();
  return cursor && cursor->IsNumericKey();
}

bool ListMark::InRange(const CListRow& row) const {
  if (rangeState_ == kNoRange) return false;
  if (rangeNumeric_) return row.client >= rangeStartClient_ && row.client <= rangeEndClient_;
  const char* name = reinterpret_cast<const char*>(row.name);
  return FoldCompare(name, reinterpret_cast<const char*>(rangeStartText_), kNameWidth) >= 0 &&
         FoldCompare(name, reinterpret_cast<const char*>(rangeEndText_), kNameWidth) <= 0;
}

bool ListMark::IsMarked(const CListRow& row) {
  if (row.client <= 0) return false;
  // An entry overrides the range: with range 3 to 5 and entries {-4, 9}, clients 3, 5 and 9 are
  // marked and 4 is not.
  return InRange(row) ? Find(row.client) != -1 : Find(row.client) == 1;
}

bool ListMark::Toggle(CListRow& row) {
  const int32_t c = row.client;
  if (c <= 0) return false;
  if (InRange(row)) {
    // Inside the range a client is marked by default, so marking it again only removes its -client
    // entry. The row's flag is set after AddEntry succeeds, so a refusal leaves it unchanged.
    if (Find(c) == -1) {
      RemoveEntry(IndexOf(c));
      row.marked = 1;
    } else {
      if (!AddEntry(-c)) return Refuse(MarkNotice::kEntriesFull);
      row.marked = 0;
    }
  } else {
    if (Find(c) == 1) {
      RemoveEntry(IndexOf(c));
      row.marked = 0;
    } else {
      if (!AddEntry(c)) return Refuse(MarkNotice::kEntriesFull);
      row.marked = 1;
    }
  }
  return false;
}

bool ListMark::SetRangeEndPoint(const CListRow& row) {
  auto take = [&row](int32_t& client, uint8_t* text) {
    client = row.headClient;
    std::memcpy(text, row.name, size_t(kNameWidth));
    text[kNameWidth] = 0;
  };
  if (row.client <= 0) return true;  // the empty row after the last one
  switch (rangeState_) {
    case kNoRange:
      // Fixed with the first point, so that both ends and later rows compare the same way even if
      // the list's key changes.
      rangeNumeric_ = NumericKey();
      take(rangeStartClient_, rangeStartText_);
      take(rangeEndClient_, rangeEndText_);
      rangeState_ = kRangeStarted;
      return false;
    case kRangeStarted: {
      bool becomesStart =
          rangeNumeric_ ? row.headClient < rangeStartClient_
                        : FoldCompare(reinterpret_cast<const char*>(rangeStartText_),
                                      reinterpret_cast<const char*>(row.name), kNameWidth) >= 0;
      // The first point filled both ends, so the second replaces just one: 6 then 3 gives start 3
      // and leaves end 6. With equal names the new point becomes the start.
      if (becomesStart) take(rangeStartClient_, rangeStartText_);
      else take(rangeEndClient_, rangeEndText_);
      rangeState_ = kRangeComplete;
      return false;
    }
    default:
      return true;
  }
}

void ListMark::SetMarkSortKind(int kind) {
  if (uint8_t(kind) == sortKind_) return;
  sortKind_ = uint8_t(kind);
  // With no range, a walk under way goes on. Otherwise unmarks are removed from the last slot
  // down, because RemoveEntry moves the later entries forward.
  if (rangeState_ == kNoRange) return;
  // The unmarks belonged to the range: kept, they would cut holes in the next one.
  for (int i = kMaxEntries - 1; i >= 0; --i)
    if (entries_[i] < 0) RemoveEntry(i);
  rangeState_ = kNoRange;
  rangeStartClient_ = rangeEndClient_ = 0;
  std::memset(rangeStartText_, 0, sizeof rangeStartText_);
  std::memset(rangeEndText_, 0, sizeof rangeEndText_);
  EndWalk();
  Refuse(MarkNotice::kRangeDropped);
}

// --- walking the marked clients ---

bool ListMark::GetFirstMarked(int32_t& client, CBatchProgressDlg* progress) {
  EndWalk();
  walkState_ = kWalkEntries;
  return NextMarked(client, progress);
}

bool ListMark::GetNextMarked(int32_t& client, CBatchProgressDlg* progress) {
  return NextMarked(client, progress);
}

void ListMark::EndWalk() {
  walkState_ = kWalkDone;
  entryIndex_ = 0;
  rangePosition_ = 0;
  walkWhole_ = false;
  walkCursor_.reset();
  walkGroup_.clear();
  walkMember_ = 0;
}

bool ListMark::NextMarked(int32_t& client, CBatchProgressDlg* progress) {
  if (walkState_ == kWalkEntries) {
    // Every single mark, in the order made; the range walk leaves them out.
    while (entryIndex_ < kMaxEntries && entries_[entryIndex_] != 0) {
      int32_t e = entries_[entryIndex_++];
      if (e > 0) {
        client = e;
        return true;
      }
    }
    walkState_ = kEntriesDone;
  }
  // The cursor is asked for only here, so single marks are handed out even when there is none.
  if (walkState_ == kEntriesDone) {
    if (!StartRangeWalk(progress)) {
      EndWalk();
      return false;
    }
    walkState_ = kWalkRange;
  }
  if (walkState_ != kWalkRange) return false;
  for (;;) {
    while (walkMember_ < int(walkGroup_.size())) {
      // A cancel ends the walk inside a family too, and before the range's first row.
      if (progress && progress->GetCancelled()) {
        EndWalk();
        return false;
      }
      const CListRow& row = walkGroup_[size_t(walkMember_++)];
      if (!walkWhole_ && BeyondRange(row)) {
        EndWalk();
        return false;
      }
      // A client with a +client entry was handed out in the first phase: entries {4} and range 3
      // to 5 give 4, 3, 5.
      if (IsMarked(row) && Find(row.client) != 1) {
        client = row.client;
        return true;
      }
    }
    if (!StepRangeWalk(progress)) {
      EndWalk();
      return false;
    }
  }
}

// The range is one stretch of the list when the list is ordered by what the end points
// compare: client numbers on key 0, names on the name keys. In any other order (another
// numeric key, a column's sort key) its rows lie anywhere, and the whole list is walked.
bool ListMark::StartRangeWalk(CBatchProgressDlg* progress) {
  CDbTrav* cursor = Cursor();
  if (rangeState_ == kNoRange || !cursor) return false;
  walkCursor_ = CopyCursor(*cursor);
  const int key = walkCursor_->BaseKey();
  const bool numeric = walkCursor_->IsNumericKey();
  // Ends 7 and 3 picked on key 3 mean clients 3 to 7, scattered through that order, so the walk
  // starts at the top and skips what lies outside. A key that compares differently from the one
  // the range was begun on has the same effect.
  walkWhole_ = numeric != rangeNumeric_ || (numeric ? key != 0 : key != 1 && key != 4);
  int status = 0;
  bool ok;
  if (walkWhole_) {
    ok = walkCursor_->SeekEnd(true, progress, status);
  } else if (numeric) {
    ok = walkCursor_->SeekKey(true, std::to_string(rangeStartClient_), progress, status);
  } else {
    // From the first row with the start's name: rows of the same name before the start
    // point are inside the range too.
    std::string name(reinterpret_cast<const char*>(rangeStartText_),
                     strnlen(reinterpret_cast<const char*>(rangeStartText_), kKeyNameWidth));
    ok = walkCursor_->SeekKey(true, name, progress, status);
  }
  if (!ok) return false;
  ReadWalkGroup();
  return true;
}

bool ListMark::StepRangeWalk(CBatchProgressDlg* progress) {
  if (!walkCursor_ || (progress && progress->GetCancelled())) return false;
  int status = 0;
  if (!walkCursor_->Step(true, progress, status)) return false;
  ReadWalkGroup();
  return true;
}

bool ListMark::BeyondRange(const CListRow& row) const {
  if (rangeNumeric_) return row.client > rangeEndClient_;
  // Only the key's width counts here. A row with the end's key name but a full name past the end
  // does not stop the walk, since later rows of that key name may still be inside; IsMarked
  // rejects it.
  return KeyNameOf(row.name) > KeyNameOf(rangeEndText_);
}

// The rows of the cursor's current entry, with what the marks compare: the clients and the
// row's name, as the row builder fills them.
void ListMark::ReadWalkGroup() {
  walkGroup_.clear();
  walkMember_ = 0;
  // Saved for the copy constructor, which sends its own cursor to this row.
  rangePosition_ = walkCursor_->GetPosition();
  auto add = [this](const KxDbRec_t& rec, const KxDbRec_t& lead) {
    CListRow& row = walkGroup_.emplace_back();
    row.client = rec.Client();
    row.fileId = rec.FileId();
    // When the lead record has no client the member's own number is used, and below its own name
    // when the lead has none.
    row.headClient = lead.Client() > 0 ? lead.Client() : rec.Client();
    const std::string name = lead.Name();
    row.SetName(name.empty() ? rec.Name() : name);
  };
  // The cast below relies on kind 2 being a CFamGrp. Members take the name of member 0, as the
  // rows used for end points do: with head 11 Adams Paul, member 12 is compared by name as Adams
  // Paul.
  if (walkCursor_->GetKind() == 2) {
    auto& family = static_cast<CFamGrp&>(*walkCursor_);
    KxDbRec_t head = RecordAt(family.GetMember(0, nullptr));
    int n = std::min(family.GetMemberCount(), kMaxGroupRows);
    for (int i = 0; i < n; ++i) add(RecordAt(family.GetMember(i, nullptr)), head);
    return;
  }
  KxDbRec_t rec = RecordAt(walkCursor_->GetRecord(nullptr));
  add(rec, rec);
}

std::vector<int32_t> MarkedClientsList(ListMark& marks, bool useCopy,
                                       CBatchProgressDlg* progress) {
  std::unique_ptr<ListMark> copy;
  // The copy must live until the walk is over, so it is held outside this expression. Without a
  // copy, the marks' own walk is restarted and left ended.
  ListMark& walk = useCopy ? *(copy = std::make_unique<ListMark>(marks)) : marks;
  std::vector<int32_t> out;
  int32_t client = 0;
  for (bool ok = walk.GetFirstMarked(client, progress); ok;
       ok = walk.GetNextMarked(client, progress))
    out.push_back(client);
  return out;
}

}  // namespace kx::clist
