/*
 * Models a header as two lists: items_ holds the columns by index, and order_ holds those indexes
 * from left to right. Inserting, deleting, reordering and dragging must keep order_ a permutation
 * of 0 to ItemCount() - 1, since rectangles and painting walk it to reach items_. The program's
 * setters do not call the handler; user actions and the painting of program-drawn items do.
 */
#include "headless_header.h"

#include <algorithm>

namespace kx {

HeadlessHeader::HeadlessHeader(HeadlessDesktop& desktop, Window* parent, HeaderHandler& handler)
    : HeadlessWindow(desktop, parent), handler_(handler) {}

int HeadlessHeader::InsertItem(int index, const HeaderItem& item) {
  // An index outside the existing items, such as -1 or the count itself, appends.
  if (!Valid(index)) index = ItemCount();
  items_.insert(items_.begin() + index, Entry{item});
  // Indexes at or after the new one move up; the new item shows where it was inserted.
  int at = int(order_.size());
  // Inserting at 1 into {2, 0, 1} finds the old item 1 at position 2 and raises the indexes to {3,
  // 0, 2}; placing 1 there gives {3, 0, 1, 2}. An appended item matches nothing and goes to the
  // right end.
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] == index && at == int(order_.size())) at = int(i);
    if (order_[i] >= index) ++order_[i];
  }
  order_.insert(order_.begin() + at, index);
  return index;
}

bool HeadlessHeader::DeleteItem(int index) {
  if (!Valid(index)) return false;
  items_.erase(items_.begin() + index);
  // The search cannot fail for a valid index, because order_ names every item once.
  order_.erase(std::find(order_.begin(), order_.end(), index));
  // Closes the gap in the numbering: deleting 0 from {3, 0, 1, 2} leaves {3, 1, 2}, which becomes
  // {2, 0, 1}.
  for (int& i : order_)
    if (i > index) --i;
  return true;
}

HeaderItem HeadlessHeader::GetItem(int index) const {
  return Valid(index) ? items_[index].item : HeaderItem{};
}

void HeadlessHeader::SetItemWidth(int index, int32_t width) {
  if (Valid(index)) items_[index].item.width = std::max(width, 0);
}

int32_t HeadlessHeader::ItemWidth(int index) const {
  return Valid(index) ? items_[index].item.width : 0;
}

bool HeadlessHeader::SetOrder(const std::vector<int>& order) {
  // Once sorted, a valid order reads 0, 1, 2 and so on. {0, 1, 1} fails at the third place, while
  // {0, 1} passes the loop and is caught by the size check for three items. A refused order leaves
  // the old one in place.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < int(sorted.size()); ++i)
    if (sorted[i] != i) return false;
  if (int(sorted.size()) != ItemCount()) return false;
  order_ = order;
  return true;
}

void HeadlessHeader::SetItemLocked(int index, bool locked) {
  if (Valid(index)) items_[index].locked = locked;
}

bool HeadlessHeader::IsItemLocked(int index) const { return Valid(index) && items_[index].locked; }

void HeadlessHeader::SetItemProgramDrawn(int index, bool drawn) {
  if (Valid(index)) items_[index].programDrawn = drawn;
}

bool HeadlessHeader::IsProgramDrawn(int index) const {
  return Valid(index) && items_[index].programDrawn;
}

// Adds the widths of the items shown before this one. With widths 60, 120 and 80 and order {2, 0,
// 1}, item 0 spans 80 to 140. An invalid index gives an empty result.
Rect HeadlessHeader::ItemRect(int index) const {
  if (!Valid(index)) return {};
  int32_t x = 0;
  for (int i : order_) {
    if (i == index) return {x, 0, x + items_[i].item.width, GetRect().Height()};
    x += items_[i].item.width;
  }
  return {};
}

bool HeadlessHeader::UserClick(int index) {
  if (!Valid(index)) return false;
  handler_.OnItemClick(index);
  return true;
}

bool HeadlessHeader::UserResize(int index, int32_t width) {
  // The lock binds only the user; SetItemWidth does not look at it.
  if (!Valid(index) || items_[index].locked) return false;
  items_[index].item.width = std::max(width, 0);
  // Reports the stored width, so a negative request arrives as 0.
  handler_.OnItemResized(index, items_[index].item.width);
  return true;
}

bool HeadlessHeader::UserDrag(int index, int newPosition) {
  if (!Valid(index) || newPosition < 0 || newPosition >= ItemCount()) return false;
  order_.erase(std::find(order_.begin(), order_.end(), index));
  // The position counts after the item has been taken out: dragging 0 to 2 in {0, 1, 2} leaves {1,
  // 2} and then gives {1, 2, 0}.
  order_.insert(order_.begin() + newPosition, index);
  handler_.OnItemMoved(index, newPosition);
  return true;
}

HeadlessCanvas HeadlessHeader::Paint(int pressedIndex) {
  // Painting uses coordinates from 0, like ItemRect, wherever the header lies in its parent.
  const Rect client = Rect::FromSize(GetRect().GetSize());
  HeadlessCanvas canvas(Desktop().settings.screen, client, &Desktop().images);
  canvas.SetFont(GetWindowFont());
  for (int i : order_) {
    const Rect r = ItemRect(i);
    // The handler draws the whole item, so its title is not added here. Plain items ignore the
    // pressed index.
    if (items_[i].programDrawn) {
      handler_.OnDrawItem(canvas, i, r, i == pressedIndex);
      continue;
    }
    const HeaderAlign a = items_[i].item.align;
    const uint32_t format = kTextVCenter | kTextEndEllipsis |
                            (a == HeaderAlign::Center  ? kTextCenter
                             : a == HeaderAlign::Right ? kTextRight
                                                       : kTextLeft);
    canvas.DrawText(r, items_[i].item.title, format);
  }
  return canvas;
}

}  // namespace kx
