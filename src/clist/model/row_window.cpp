/*
 * Keeps a scrolling window of rows over a client file read in key order, group by group. A
 * builder, made by SetSortKind, reads the group at or beside a position; the group list holds what
 * was read, and Refill lays out the rows from the top group and the number of its rows skipped.
 * Positioning and scrolling change that top, then call Refill to derive the bottom, the row count
 * and the start and end flags. SetSortKind must therefore come before any positioning, which fails
 * without a builder. The percentage is kept apart and follows the position of the top group.
 */
#include "row_window.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include "plan.h"
#include "platform/profile.h"
#include "platform/wait_cursor.h"
#include "clist/common/settings.h"
#include "sort_kinds.h"
#include "suite/client_db.h"

namespace kx::clist {
namespace {

constexpr char kListSection[] = "Client list";
constexpr char kUseLastFilter[] = "UseLastFilter";
constexpr char kLastFilter[] = "LastFilter";

int QueueOfFilter(int id) {
  return id == CRowWindow::kPrintQueueFilter ? 1 : id == CRowWindow::kEfileQueueFilter ? 5 : 0;
}

// One read snapshot of the database for one operation of the window.
class Snapshot {
 public:
  // Without a database there is no snapshot, and the operation simply runs without one.
  explicit Snapshot(ClientDb* db) {
    if (db) scope_.emplace(*db);
  }

 private:
  std::optional<ClientDb::ReadScope> scope_;
};

// A positioning or a long fill: one snapshot, with the wait cursor shown.
class LongOperation {
 public:
  LongOperation(ClientDb* db, WaitCursor* cursor) : wait_(cursor), snapshot_(db) {}

 private:
  // Members are built in this order and destroyed in reverse, so the cursor covers both the taking
  // and the release of the snapshot.
  WaitCursorScope wait_;
  Snapshot snapshot_;
};

}  // namespace

// Restores the last filter only if the profile asks for it. The id is just remembered here;
// SetSortKind applies it once there is a builder.
CRowWindow::CRowWindow(const RowSource& source, ClientDb* db, CBtrvEx* file, Profile* profile)
    : source_(source), db_(db), file_(file), profile_(profile) {
  if (profile_ && profile_->GetInt(kListSection, kUseLastFilter, 0) != 0) {
    const std::string section = FilterSection();
    int id = profile_->GetInt(section, kLastFilter, 0);
    // Without a catalogue only filter 0 counts as defined. A stored id out of range, such as 7
    // with 5 filters, becomes 0 in the profile too, so it is not met again at the next start.
    int defined = source_.filters ? source_.filters->Count() : 1;
    if (id < 0 || id >= defined) {
      id = 0;
      profile_->SetInt(section, kLastFilter, 0);
    }
    filterId_ = id;
    queueFilter_ = QueueOfFilter(id);
  }
}

CRowWindow::~CRowWindow() = default;

// The plan and the data folder are part of the name, so each combination remembers its own last
// filter.
std::string CRowWindow::FilterSection() const {
  const Settings* s = source_.settings;
  return "ClientList_T" + std::to_string(PlanNumber(s ? s->plan : 1)) + "_" +
         (s ? s->dataPath : std::string());
}

// --- settings of the window ---

void CRowWindow::SetWindowSize(int rows) {
  // Refill reads nothing from the file, so a taller window shows just the rows already held until
  // a later move reads more.
  windowSize_ = std::clamp(rows, 0, kMaxWindowRows);
  Refill();
}

// Drops the old builder and groups, then empties the window rows, which point into the group pool.
// The new order starts with an empty window: the caller has to position it. A kind that is neither
// family nor plain leaves no builder.
void CRowWindow::SetSortKind(int kind) {
  builder_.reset();
  Reset();
  Refill();
  sortKind_ = kind;
  const bool family = IsFamilySortKind(kind);
  const bool plain = kind == 1 || (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 12) ||
                     (kind >= 20 && kind <= 27);
  int key;
  switch (kind) {
    case 10: key = 3; break;
    case 11: key = 6; break;
    case 12: key = 7; break;
    case 20: case 23: key = 5; break;
    case 24: case 28: key = 9; break;
    // Kind 20 has its own case above, so this splits the rest: kind 5 gets key 1, kind 21 gets key
    // 0.
    default: key = kind <= 20 ? 1 : 0; break;
  }
  alphabetic_ = (kind <= 20 && kind != 10 && kind != 11 && kind != 12 && kind != 20) ||
                kind == 28;
  if (family) builder_ = std::make_unique<BuildFamily>(source_, groups_);
  else if (plain) builder_ = std::make_unique<BuildFamilyBase>(source_, groups_);
  filterApplied_ = false;
  if (builder_) {
    builder_->Open(file_, key, queueFilter_);
    // A new builder knows nothing of the window's filter, so the remembered one is applied again.
    filterApplied_ = builder_->ApplyFilter(filterId_);
    builder_->SetQueueMode(queueFilter_);
  }
  if (source_.marks) source_.marks->SetMarkSortKind(kind);
}

// The filter is remembered even without a builder, for SetSortKind to apply later; the result is
// then false. Rows are read again here only when the filter is accepted and goHome is set.
bool CRowWindow::SetFilter(int filterId, bool goHome) {
  if (profile_) profile_->SetInt(FilterSection(), kLastFilter, filterId);
  filterId_ = filterId;
  queueFilter_ = QueueOfFilter(filterId);
  filterApplied_ = false;
  if (!builder_) return false;
  bool accepted = builder_->ApplyFilter(filterId);
  filterApplied_ = accepted;
  builder_->SetQueueMode(queueFilter_);
  if (accepted && goHome) GoHome();
  return accepted;
}

// --- the group list and the window rows ---

void CRowWindow::Reset() {
  // Leaves the window rows alone although they point into the pool just cleared, so every path
  // after a Reset has to end in Refill.
  groups_.Clear();
  top_ = bottom_ = GroupList::kNone;
  topPosition_ = bottomPosition_ = 0;
  topSkip_ = bottomIndex_ = 0;
}

void CRowWindow::SetTop(int node, int skip) {
  top_ = node;
  topSkip_ = skip;
  topPosition_ = groups_.At(node).position;
  // During a first fill there is no bottom yet, and the top group stands for the whole shown
  // range.
  groups_.SetShown(top_, bottom_ != GroupList::kNone ? bottom_ : top_);
}

// Callers release a group themselves only when they do not pass it here; after this call they
// leave it alone, even when the result is kNone.
int CRowWindow::AddGroup(const RowGroup& group, bool atEnd) {
  return atEnd ? groups_.Append(group) : groups_.Prepend(group);
}

void CRowWindow::TakePercentage(int32_t position) {
  int percent = 0;
  // When the builder cannot tell, the previous percentage stays.
  if (builder_ && builder_->PercentOfPosition(position, percent, false)) percentage_ = percent;
}

void CRowWindow::Refill() {
  // Clears the rows used last time and the one after them, so a shorter window leaves no stale
  // pointers and the row after the last is blank.
  std::fill(rows_.begin(), rows_.begin() + std::min<size_t>(size_t(rowCount_) + 1, rows_.size()),
            WindowRow{});
  // One row more than the window size is laid out: 21 for a window of 20. The bottom group and the
  // end flag count that extra row too.
  const int wanted = windowSize_ + 1;
  int n = 0, lastNode = GroupList::kNone, lastIndex = 0;
  // The skip applies to the top group alone; the groups after it start at their first row.
  for (int node = top_, skip = topSkip_; node != GroupList::kNone && n < wanted;
       node = groups_.Next(node), skip = 0) {
    const RowGroup& g = groups_.At(node);
    for (int i = skip; i < g.count && n < wanted; ++i, ++n) {
      const CListRow& row = groups_.Pool().At(g.rows[i]);
      rows_[size_t(n)] = {row.client, row.fileId, i == g.count - 1, &row};
      lastNode = node;
      lastIndex = i;
    }
  }
  // A group cut at the bottom is not shown whole.
  if (lastNode != GroupList::kNone && lastIndex != groups_.At(lastNode).count - 1)
    rows_[size_t(n - 1)].endOfGroup = false;
  rowCount_ = n;
  bottom_ = lastNode;
  bottomIndex_ = lastIndex;
  bottomPosition_ = lastNode != GroupList::kNone ? groups_.At(lastNode).position : 0;
  groups_.SetShown(top_, bottom_);
  if (groups_.Empty()) {
    // An empty window shows both ends only when the list is known to be empty, not when it merely
    // has not been positioned.
    startInWindow_ = endInWindow_ = groups_.HoldsListStart() && groups_.HoldsListEnd();
    return;
  }
  startInWindow_ = groups_.HoldsListStart() && top_ == groups_.First() && topSkip_ == 0;
  endInWindow_ = groups_.HoldsListEnd() && bottom_ == groups_.Last() &&
                 bottomIndex_ == groups_.At(bottom_).count - 1;
}

bool CRowWindow::FillForward(int32_t position, int skip) {
  Reset();
  RowGroup g;
  int32_t at = position;
  if (!builder_ || !builder_->StepAndFill(kStepAtOrNext, at, g) || g.count == 0) {
    groups_.Release(g);
    Refill();
    return false;
  }
  int node = AddGroup(g, true);
  if (node == GroupList::kNone) {
    Refill();
    return false;
  }
  TakePercentage(g.position);
  skip = std::clamp(skip, 0, g.count - 1);
  SetTop(node, skip);
  // Rows skipped at the top do not count: a group of 4 with skip 1 counts as 3 towards the window.
  int counted = g.count - skip;
  for (int last = node; counted < windowSize_ + 1;) {
    int32_t from = groups_.At(last).position;
    RowGroup next;
    if (!builder_->StepAndFill(kStepNext, from, next) || next.count == 0) {
      groups_.Release(next);
      groups_.SetHoldsListEnd(true);
      // Once the end has been read, the full scale replaces the percentage taken from the top
      // group.
      percentage_ = kScale;
      break;
    }
    last = AddGroup(next, true);
    if (last == GroupList::kNone) break;
    counted += next.count;
  }
  Refill();
  return true;
}

// Fills upwards so that row skip of the entry is the last of the wanted rows. False means fewer
// rows than wanted were gathered, and ShowEnd then starts from the top of the list instead.
bool CRowWindow::FillBackward(int32_t position, int skip, int wanted) {
  Reset();
  RowGroup g;
  int32_t at = position;
  if (!builder_ || !builder_->StepAndFill(kStepAtOrPrevious, at, g) || g.count == 0) {
    groups_.Release(g);
    Refill();
    return false;
  }
  const int first = AddGroup(g, false);
  if (first == GroupList::kNone) {
    Refill();
    return false;
  }
  bottom_ = first;
  SetTop(first, 0);
  int counted = std::clamp(skip, 0, g.count - 1) + 1;
  while (counted < wanted) {
    int32_t from = topPosition_;
    RowGroup prev;
    if (!builder_->StepAndFill(kStepPrevious, from, prev) || prev.count == 0) {
      groups_.Release(prev);
      groups_.SetHoldsListStart(true);
      break;
    }
    int node = AddGroup(prev, false);
    if (node == GroupList::kNone) break;
    SetTop(node, 0);
    counted += prev.count;
  }
  // With 8 rows wanted, 3 counted in the last group and groups of 4 and 3 before it, 10 are held
  // and the top skips 2. The excess is less than the top group's rows, so the skip stays inside
  // it.
  if (counted > wanted) SetTop(top_, counted - wanted);
  TakePercentage(topPosition_);
  Refill();
  return counted >= wanted;
}

// --- positioning ---

bool CRowWindow::GoHome() {
  LongOperation operation(db_, source_.waitCursor);
  Reset();
  RowGroup g;
  int32_t at = 0;
  bool found = builder_ && builder_->StepAndFill(kStepFirst, at, g) && g.count > 0;
  // This read only finds the position, which stays in g after the release; FillForward clears the
  // list and reads the group again.
  groups_.Release(g);
  if (found) found = FillForward(g.position, 0);
  if (!found) Reset();
  // Set after FillForward, whose Reset would come too late for it otherwise. The percentage below
  // also comes last, since a short list has just set it to the full scale.
  groups_.SetHoldsListStart(true);
  if (!found) groups_.SetHoldsListEnd(true);  // an empty list
  Refill();
  percentage_ = 0;
  return found;
}

// A window of 20 shows the last 18 rows and leaves two free below; FillToEnd uses all 20.
bool CRowWindow::GoEnd() { return ShowEnd(std::max(windowSize_ - 2, 1)); }

bool CRowWindow::FillToEnd() { return ShowEnd(std::max(windowSize_, 1)); }

bool CRowWindow::ShowEnd(int wanted) {
  LongOperation operation(db_, source_.waitCursor);
  Reset();
  RowGroup g;
  int32_t at = 0;
  bool found = builder_ && builder_->StepAndFill(kStepLast, at, g) && g.count > 0;
  const int lastRow = g.count - 1;
  groups_.Release(g);
  if (!found) {
    groups_.SetHoldsListStart(true);
    groups_.SetHoldsListEnd(true);
    Refill();
    percentage_ = 0;
    return false;
  }
  // The last entry's last row at the bottom, the rows before it above.
  if (!FillBackward(g.position, lastRow, wanted)) return GoHome();
  groups_.SetHoldsListEnd(true);
  Refill();
  // The percentage belongs to the top group, which lies short of the end; above half the scale it
  // is moved to the full scale, below that it stays.
  if (percentage_ > kScale / 2) percentage_ = kScale;
  return true;
}

bool CRowWindow::Locate(int32_t client) {
  LongOperation operation(db_, source_.waitCursor);
  int32_t position = 0;
  // An unknown client returns before anything is reset, so the window keeps its rows.
  if (!builder_ || !builder_->SeekClient(position, client)) return false;
  return FillForward(position, 0);
}

// --- scrolling ---

void CRowWindow::SetPercentage(int percentage) {
  percentage_ = percentage;
  // A value set directly cancels one still waiting, which would otherwise overwrite it.
  percentPending_ = false;
}

void CRowWindow::TakePercentageLater() { percentPending_ = true; }

void CRowWindow::TakePendingPercentage() {
  if (percentPending_) TakePercentage(topPosition_);
  percentPending_ = false;
}

CRowWindow::Step CRowWindow::StepDown() {
  if (groups_.Empty()) {
    SetPercentage(0);
    return Step::kFailed;
  }
  // 1. A row below the bottom: held already, or the next entry read (even after the end was
  // read once: another program may have added a client since).
  const bool held = bottomIndex_ + 1 < groups_.At(bottom_).count ||
                    groups_.Next(bottom_) != GroupList::kNone;
  if (!held) {
    RowGroup g;
    int32_t from = groups_.At(bottom_).position;
    if (builder_ && builder_->StepAndFill(kStepNext, from, g) && g.count > 0) {
      AddGroup(g, true);
    } else {
      groups_.Release(g);
      groups_.SetHoldsListEnd(true);
      SetPercentage(kScale);
    }
  }
  // 2. One row less at the top.
  if (topSkip_ + 1 < groups_.At(top_).count) {
    ++topSkip_;
  } else if (groups_.Next(top_) != GroupList::kNone) {
    SetTop(groups_.Next(top_), 0);
    // Tops only move on in key order here: once at the scale, the percentage stays there.
    if (percentage_ != kScale || percentPending_) TakePercentageLater();
  } else {
    Refill();
    // Unlike kFailed, this ends the loop in ScrollRows and still lets it return true.
    return Step::kStuck;  // the last row is at the top already
  }
  Refill();
  return Step::kMoved;
}

CRowWindow::Step CRowWindow::StepUp() {
  if (groups_.Empty()) {
    SetPercentage(0);
    return Step::kFailed;
  }
  if (topSkip_ > 0) {
    --topSkip_;
  } else if (groups_.Prev(top_) != GroupList::kNone) {
    int prev = groups_.Prev(top_);
    // Going up by one row enters the previous group at its last row: a group of 4 becomes the top
    // with skip 3.
    SetTop(prev, groups_.At(prev).count - 1);
    TakePercentageLater();
  } else {
    RowGroup g;
    int32_t from = topPosition_;
    if (builder_ && builder_->StepAndFill(kStepPrevious, from, g) && g.count > 0) {
      int node = AddGroup(g, false);
      if (node == GroupList::kNone) {
        Refill();
        return Step::kFailed;
      }
      SetTop(node, g.count - 1);
      TakePercentageLater();
    } else {
      groups_.Release(g);
      groups_.SetHoldsListStart(true);
      SetPercentage(0);
      Refill();
      return Step::kFailed;
    }
  }
  Refill();
  return Step::kMoved;
}

bool CRowWindow::ScrollRows(int32_t amount, int32_t* moved) {
  int32_t ignored = 0;
  if (!moved) moved = &ignored;
  *moved = 0;
  if (amount == 0) return true;
  LongOperation operation(db_, source_.waitCursor);
  // The two extreme amounts mean home and end. INT32_MIN must be taken out before the negation
  // below, which would overflow on it.
  if (amount == INT32_MIN) {
    if (!startInWindow_) GoHome();
    *moved = amount;
    return true;
  }
  if (amount == INT32_MAX) {
    if (!endInWindow_) GoEnd();
    *moved = amount;
    return true;
  }
  const int32_t rows = amount < 0 ? -amount : amount;
  // With a window of 20, an amount of 15 moves row by row, while 500 jumps by 500 / 10000, or 5
  // percent, of the list.
  if (rows <= windowSize_) {
    // The percentage of the new top is taken once, after the last row step.
    const bool down = amount > 0;
    Step s = Step::kMoved;
    for (int32_t i = 0; i < rows && s == Step::kMoved; ++i) {
      s = down ? StepDown() : StepUp();
      if (s == Step::kMoved) *moved += down ? 1 : -1;
    }
    TakePendingPercentage();
    return s != Step::kFailed;
  }
  // A jump by amount / 10000 of the list from the top entry.
  int32_t landed = 0;
  if (!builder_ || groups_.Empty() ||
      !builder_->MoveByFraction(amount, kScale, topPosition_, landed))
    return false;
  *moved = amount;
  return FillForward(landed, 0);
}

bool CRowWindow::SortByColumn(int column, CBatchProgressDlg* progress) {
  LongOperation operation(db_, source_.waitCursor);
  return builder_ && builder_->BuildColumnSortKey(column, progress);
}

// --- reading the window ---

bool CRowWindow::FindRow(int32_t client, int* row) const {
  // The bound takes in the blank row after the last one, as GetRowClient does; GetRowRecord stops
  // before it.
  for (int i = 0; i <= rowCount_; ++i)
    if (rows_[size_t(i)].client == client) {
      if (row) *row = i;
      return true;
    }
  return false;
}

bool CRowWindow::GetRowClient(int row, int32_t* fileId, int32_t* client) const {
  if (row < 0 || row > rowCount_) return false;
  if (fileId) *fileId = rows_[size_t(row)].fileId;
  if (client) *client = rows_[size_t(row)].client;
  return true;
}

const CListRow* CRowWindow::GetRowRecord(int row) const {
  return row >= 0 && row < rowCount_ ? rows_[size_t(row)].row : nullptr;
}

bool CRowWindow::GetRowFields(int row, CLstRec* out, bool* endOfGroup, bool* marked) const {
  const CListRow* r = GetRowRecord(row);
  // A row outside the window gives a blank block and false flags, so the caller's variables never
  // keep old values.
  if (out) *out = r ? r->fields : CLstRec{};
  if (endOfGroup) *endOfGroup = r && rows_[size_t(row)].endOfGroup;
  if (marked) *marked = r && r->marked;
  return r != nullptr;
}

bool CRowWindow::GetPrintFields(int32_t client, int32_t, CLstRec* out) {
  Snapshot snapshot(db_);
  // The row is built in a local record, so the client need not be in the window and no shown row
  // changes.
  CListRow scratch;
  if (builder_) builder_->FillRowForClient(client, scratch);
  if (out) *out = scratch.fields;
  return true;
}

void CRowWindow::GetPercentPosition(int* position, int* scale) const {
  if (position) *position = percentage_;
  if (scale) *scale = kScale;
}

void CRowWindow::GetKeyInfo(bool* alphabetic, bool* isT1) const {
  if (alphabetic) *alphabetic = alphabetic_;
  if (isT1) *isT1 = source_.settings && source_.settings->plan == 1;
}

int CRowWindow::GetListLength() const {
  // With the whole list in view the length is its row count, at least 1 even when empty; otherwise
  // it is the scale that GetPercentPosition reports against.
  return startInWindow_ && endInWindow_ ? std::max(rowCount_, 1) : kScale;
}

bool CRowWindow::RefreshClient(int32_t client) {
  Snapshot snapshot(db_);
  bool held = builder_ && builder_->RefreshRowForClient(client);
  // The window rows copy the client and file numbers, so they are laid out again after the held
  // row changes.
  Refill();
  return held;
}

}  // namespace kx::clist
