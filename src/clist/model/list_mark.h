// ListMark: the clients the user marked on the list, the usual source of a batch. It keeps
// them without touching the database: up to 100 single entries (+client marked, -client
// unmarked inside the range) and at most one range between two end points in the list's order.
// It answers whether a row is marked and hands out the marked clients one by one, walking the
// database for the range through a copy of the list's cursor.
//
// End points compare by client number on a numeric key, else by the row's 60-character name,
// folded. A one-point range (the first end point chosen) holds that point only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "list_row.h"

namespace kx {
class CBatchProgressDlg;
}

namespace kx::clist {

class CDbTrav;

// What the user must be told because the marks could not do what he asked.
enum class MarkNotice {
  kEntriesFull,   // a single mark or unmark was refused: every entry is in use
  kRangeDropped,  // the list's order changed, and the range of the old order was forgotten
};

class ListMark : public RowMarks {
 public:
  static constexpr int kMaxEntries = 100;
  static constexpr int kNameWidth = int(CListRow::kNameWidth);
  enum RangeState : uint8_t { kNoRange = 0, kRangeComplete = 2, kRangeStarted = 12 };

  explicit ListMark(int sortKind);
  // Every field, the walk included (its cursor is copied at the same place).
  ListMark(const ListMark& other);
  ListMark& operator=(const ListMark&) = delete;
  ~ListMark() override;

  // Where the list's cursor is found (the row builder's; null: none), asked each time it is
  // needed. Its key decides how end points compare; the range walk runs on a copy of it.
  void SetCursorSource(std::function<CDbTrav*()> source) { cursorSource_ = std::move(source); }
  // Called with every notice, on the caller's thread (null: none). Each refusal is also in
  // the operation's result.
  void SetNotice(std::function<void(MarkNotice)> notice) { notice_ = std::move(notice); }

  // No range, no entries.
  virtual void Clear();
  // Marks or unmarks the row's client and sets the row's flag. True when it was refused
  // because the entries are full (nothing changed; the user is told).
  virtual bool Toggle(CListRow& row);
  // Sets the first, then the second end point of the range; the lower one (in the list's
  // order) becomes the start. True when refused: a complete range takes no new point, and
  // the empty row is no point.
  virtual bool SetRangeEndPoint(const CListRow& row);
  bool IsMarked(const CListRow& row) override;
  // The first marked client and the next ones: the single marks in the order made, then the
  // range's clients in list order (each client once). False when there is none left or the
  // progress dialog (may be null) was cancelled.
  virtual bool GetFirstMarked(int32_t& client, CBatchProgressDlg* progress);
  virtual bool GetNextMarked(int32_t& client, CBatchProgressDlg* progress);

  // A new sort kind forgets the range and the unmarks made inside it; the single marks stay.
  void SetMarkSortKind(int kind) override;
  bool AnyMarked() const { return markedCount_ > 0 || rangeState_ != kNoRange; }

  int SortKind() const { return sortKind_; }
  int MarkedCount() const { return markedCount_; }
  int UnmarkedCount() const { return unmarkedCount_; }
  int GetRangeState() const { return rangeState_; }
  int32_t RangeStartClient() const { return rangeStartClient_; }
  int32_t RangeEndClient() const { return rangeEndClient_; }
  // The entries in the order made: +client marked, -client unmarked inside the range.
  std::vector<int32_t> Entries() const;

 private:
  enum WalkState { kWalkDone = 0, kWalkEntries = 1, kEntriesDone = 2, kWalkRange = 3 };

  // 1: +client in the entries, -1: -client, 0: neither.
  int Find(int32_t client) const;
  int IndexOf(int32_t client) const;
  bool AddEntry(int32_t value);
  void RemoveEntry(int index);
  bool InRange(const CListRow& row) const;
  bool NumericKey() const;
  bool Refuse(MarkNotice notice);
  // The walk over the range: its start, its rows, whether a row ends it.
  bool NextMarked(int32_t& client, CBatchProgressDlg* progress);
  bool StartRangeWalk(CBatchProgressDlg* progress);
  bool StepRangeWalk(CBatchProgressDlg* progress);
  void ReadWalkGroup();
  bool BeyondRange(const CListRow& row) const;
  void EndWalk();

  int32_t entries_[kMaxEntries] = {};
  int markedCount_ = 0;
  int unmarkedCount_ = 0;
  uint8_t rangeState_ = kNoRange;
  uint8_t sortKind_ = 0;
  bool rangeNumeric_ = false;  // how the range's end points compare
  int32_t rangeStartClient_ = 0;
  int32_t rangeEndClient_ = 0;
  uint8_t rangeStartText_[kNameWidth + 1] = {};
  uint8_t rangeEndText_[kNameWidth + 1] = {};

  int walkState_ = kWalkDone;
  int entryIndex_ = 0;
  int32_t rangePosition_ = 0;
  bool walkWhole_ = false;  // the list's order does not follow the range: walk all of it
  std::unique_ptr<CDbTrav> walkCursor_;
  std::vector<CListRow> walkGroup_;
  int walkMember_ = 0;

  CDbTrav* Cursor() const { return cursorSource_ ? cursorSource_() : nullptr; }

  std::function<CDbTrav*()> cursorSource_;
  std::function<void(MarkNotice)> notice_;
};

// The marked clients in walk order. With `useCopy` the walk runs on a copy, so that the
// marks' own walk is left where it was.
std::vector<int32_t> MarkedClientsList(ListMark& marks, bool useCopy,
                                       CBatchProgressDlg* progress = nullptr);

}  // namespace kx::clist
