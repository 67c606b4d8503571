#include "list_row.h"

namespace kx::clist {

RowPool::RowPool() : rows_(size_t(kPoolRows)) {}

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

int GroupList::Append(const RowGroup& group) {
  int node = NewNode(kForward);
  if (node == kNone) {
    RowGroup rest = group;
    Release(rest);
    return kNone;
  }
  Node& n = nodes_[size_t(node)];
  n.group = group;
  n.used = true;
  n.prev = last_;
  n.next = kNone;
  if (last_ != kNone) nodes_[size_t(last_)].next = node;
  else first_ = node;
  last_ = node;
  ++size_;
  holdsEnd_ = false;
  return node;
}

int GroupList::Prepend(const RowGroup& group) {
  int node = NewNode(kBackward);
  if (node == kNone) {
    RowGroup rest = group;
    Release(rest);
    return kNone;
  }
  Node& n = nodes_[size_t(node)];
  n.group = group;
  n.used = true;
  n.next = first_;
  n.prev = kNone;
  if (first_ != kNone) nodes_[size_t(first_)].prev = node;
  else last_ = node;
  first_ = node;
  ++size_;
  holdsStart_ = false;
  return node;
}

}  // namespace kx::clist
