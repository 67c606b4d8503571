// The rows the list keeps around its visible page: CListRow (one client's row), RowGroup (one
// entry of the list: a client, or a family of up to 30 members), RowPool (the fixed store of
// rows) and GroupList (the entries in list order, linked both ways), and RowMarks, what the
// row builder asks of the marks.
//
// Bounds: a window shows at most kMaxWindowRows + 1 rows. The pool holds those rows, the hidden
// rows of a partly shown entry at either end (29 each) and one more entry being read (30); the
// group list holds an entry per shown row plus the two being added. So entries are only ever
// dropped above or below the rows shown, never from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lst_rec.h"

namespace kx::clist {

constexpr int kMaxGroupRows = 30;     // rows of one entry: a family shows its first 30 members
constexpr int kMaxWindowRows = 400;   // the most rows a window can be asked for
constexpr int kPoolRows = kMaxWindowRows + 2 + 3 * kMaxGroupRows;
constexpr int kGroupListEntries = kMaxWindowRows + 8;
static_assert(kPoolRows >= (kMaxWindowRows + 2) + 2 * (kMaxGroupRows - 1) + kMaxGroupRows);
static_assert(kGroupListEntries >= (kMaxWindowRows + 2) + 2);

// Directions of travel when the list is extended.
constexpr int kForward = 1, kBackward = 2;

struct CListRow {
  static constexpr size_t kNameWidth = 60;

  int32_t client = 0;      // the row's own client
  int32_t fileId = 0;
  uint8_t name[kNameWidth] = {};  // the 20-character database name; in a family the head's
  int32_t headClient = 0;  // the row's client, or in a family the head's
  CLstRec fields;
  uint8_t marked = 0;
  uint8_t inUse = 0;       // belongs to a group being filled or in the group list

  std::string Name() const { return GetFixedText(name, kNameWidth); }
  void SetName(std::string_view v) { PutFixedText(name, kNameWidth, v); }
};

struct RowGroup {
  uint8_t count = 0;     // rows, at most kMaxGroupRows
  uint8_t current = 0;
  uint16_t rows[kMaxGroupRows] = {};  // pool indexes
  int32_t position = 0;  // cursor position of the client's (the family head's) record
};

class RowPool {
 public:
  RowPool();
  int Capacity() const { return int(rows_.size()); }
  int InUse() const { return inUse_; }
  // The first free row, now in use and cleared; -1 when every row is in use.
  int Take();
  void Release(int index);
  void ReleaseAll();
  CListRow& At(int index) { return rows_.at(size_t(index)); }
  const CListRow& At(int index) const { return rows_.at(size_t(index)); }

 private:
  std::vector<CListRow> rows_;
  int inUse_ = 0;
  int searchFrom_ = 0;  // no free row below it
};

class GroupList {
 public:
  static constexpr int kNone = -1;

  explicit GroupList(RowPool& pool);
  RowPool& Pool() { return pool_; }
  const RowPool& Pool() const { return pool_; }

  int First() const { return first_; }
  int Last() const { return last_; }
  int Next(int node) const { return nodes_.at(size_t(node)).next; }
  int Prev(int node) const { return nodes_.at(size_t(node)).prev; }
  int Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  int Capacity() const { return int(nodes_.size()); }
  RowGroup& At(int node) { return nodes_.at(size_t(node)).group; }
  const RowGroup& At(int node) const { return nodes_.at(size_t(node)).group; }
  CListRow& Row(int node, int index) { return pool_.At(At(node).rows[index]); }

  // Adds a filled group after the last or before the first one, dropping the group at the far
  // end when the list is full. kNone when there is no room: the group's rows are then released.
  int Append(const RowGroup& group);
  int Prepend(const RowGroup& group);
  // A free row for a group being filled in `direction`: when the pool has none, the group at
  // the far end (the first one going forward, the last going backward) is dropped and the pool
  // asked once more. -1 when none can be had.
  int TakeRow(int direction);
  // Releases the rows of a group that is not in the list.
  void Release(RowGroup& group);
  // Drops every group; every pool row becomes free.
  void Clear();

  // The groups the window shows at its top and bottom (and so all between): never dropped.
  void SetShown(int top, int bottom) {
    shownTop_ = top;
    shownBottom_ = bottom;
  }
  // Whether the first (last) group is the list's own first (last) entry.
  bool HoldsListStart() const { return holdsStart_; }
  bool HoldsListEnd() const { return holdsEnd_; }
  void SetHoldsListStart(bool on) { holdsStart_ = on; }
  void SetHoldsListEnd(bool on) { holdsEnd_ = on; }

 private:
  struct Node {
    RowGroup group;
    int prev = kNone, next = kNone;
    bool used = false;
  };
  int NewNode(int direction);
  int Insert(const RowGroup& group, bool atEnd);
  bool DropFarEnd(int direction);
  void Unlink(int node);

  RowPool& pool_;
  std::vector<Node> nodes_;
  int first_ = kNone, last_ = kNone, size_ = 0;
  int shownTop_ = kNone, shownBottom_ = kNone;
  bool holdsStart_ = false, holdsEnd_ = false;
};

// What the row builder asks of the marks when it fills a row.
class RowMarks {
 public:
  virtual ~RowMarks() = default;
  virtual bool IsMarked(const CListRow& row) = 0;
  // The list changed its sort kind (a range of marks belongs to one order).
  virtual void SetMarkSortKind(int kind) = 0;
};

}  // namespace kx::clist
