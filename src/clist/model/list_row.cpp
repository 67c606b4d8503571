/*
 * Keeps list rows in a fixed pool and links groups of them in list order. Rows are taken from the
 * pool, filled into a group and handed over by Append or Prepend; when space runs out, the group
 * at the end opposite to the direction of travel gives way unless it is shown.
 */
#include "list_row.h"

namespace kx::clist {

RowPool::RowPool() : rows_(size_t(kPoolRows)) {}

// With rows 0 to 4 in use, releasing row 2 moves searchFrom_ back to 2; the next Take returns 2,
// and the one after skips 3 and 4 and returns 5.
int RowPool::Take() {
  for (int i = searchFrom_; i < Capacity(); ++i) {
    CListRow& r = rows_[size_t(i)];
    if (r.inUse) continue;
    r = CListRow{};
    r.inUse = 1;
    ++inUse_;
    searchFrom_ = i + 1;
    return i;
  }
  searchFrom_ = Capacity();
  return -1;
}

void RowPool::Release(int index) {
  CListRow& r = At(index);
  // A second release of the same row must not lower the count again.
  if (!r.inUse) return;
  r.inUse = 0;
  r.marked = 0;
  --inUse_;
  if (index < searchFrom_) searchFrom_ = index;
}

void RowPool::ReleaseAll() {
  for (CListRow& r : rows_) r.inUse = r.marked = 0;
  inUse_ = 0;
  searchFrom_ = 0;
}

GroupList::GroupList(RowPool& pool) : pool_(pool), nodes_(size_t(kGroupListEntries)) {}

void GroupList::Release(RowGroup& group) {
  for (int i = 0; i < group.count; ++i) pool_.Release(group.rows[i]);
  group.count = 0;
}

void GroupList::Clear() {
  for (Node& n : nodes_) n = Node{};
  first_ = last_ = kNone;
  size_ = 0;
  shownTop_ = shownBottom_ = kNone;
  holdsStart_ = holdsEnd_ = false;
  // This also frees rows of a group still being filled, so such a group must be abandoned.
  pool_.ReleaseAll();
}

void GroupList::Unlink(int node) {
  Node& n = nodes_[size_t(node)];
  if (n.prev != kNone) nodes_[size_t(n.prev)].next = n.next;
  else first_ = n.next;
  if (n.next != kNone) nodes_[size_t(n.next)].prev = n.prev;
  else last_ = n.prev;
  n = Node{};
  --size_;
}

bool GroupList::DropFarEnd(int direction) {
  int node = direction == kBackward ? last_ : first_;
  if (node == kNone) return false;
  if (direction == kBackward ? node == shownBottom_ : node == shownTop_) return false;
  if (direction == kBackward) holdsEnd_ = false;
  else holdsStart_ = false;
  // Rows go back before Unlink, which wipes the node and with it their indexes.
  Release(nodes_[size_t(node)].group);
  Unlink(node);
  return true;
}

int GroupList::TakeRow(int direction) {
  int row = pool_.Take();
  if (row < 0 && DropFarEnd(direction)) row = pool_.Take();
  return row;
}

int GroupList::NewNode(int direction) {
  if (size_ == Capacity() && !DropFarEnd(direction)) return kNone;
  for (int i = 0; i < Capacity(); ++i)
    if (!nodes_[size_t(i)].used) return i;
  return kNone;
}

int GroupList::Append(const RowGroup& group) { return Insert(group, true); }

int GroupList::Prepend(const RowGroup& group) { return Insert(group, false); }

int GroupList::Insert(const RowGroup& group, bool atEnd) {
  // Must precede the references below, since making room can change first_ or last_.
  int node = NewNode(atEnd ? kForward : kBackward);
  if (node == kNone) {
    RowGroup rest = group;
    Release(rest);
    return kNone;
  }
  // `edge` is the end the group joins, `other` the opposite end (set when the list was empty).
  int& edge = atEnd ? last_ : first_;
  int& other = atEnd ? first_ : last_;
  Node& n = nodes_[size_t(node)];
  // Appending into slot 3 after last node 7 gives 3.prev = 7, 7.next = 3 and last_ = 3.
  n.group = group;
  n.used = true;
  (atEnd ? n.prev : n.next) = edge;
  (atEnd ? n.next : n.prev) = kNone;
  if (edge != kNone) {
    Node& neighbour = nodes_[size_t(edge)];
    (atEnd ? neighbour.next : neighbour.prev) = node;
  } else {
    other = node;
  }
  edge = node;
  // The new group is not known to be the list's outermost entry, so the caller sets that flag
  // again afterwards.
  ++size_;
  (atEnd ? holdsEnd_ : holdsStart_) = false;
  return node;
}

}  // namespace kx::clist
