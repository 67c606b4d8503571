// A column header: a row of titled items with widths, which the user resizes, drags into
// another order and clicks. Items are known by index (their order of insertion); the display
// order is a separate list of indexes. A width of 0 hides an item.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "window.h"

namespace kx {

enum class HeaderAlign : uint8_t { Left, Center, Right };

struct HeaderItem {
  std::string title;  // Windows-1252
  int32_t width = 0;
  HeaderAlign align = HeaderAlign::Left;
};

// What the owner of a header implements. Each user action arrives once.
class HeaderHandler {
 public:
  virtual ~HeaderHandler() = default;
  virtual void OnItemClick(int /*index*/) {}
  // The user finished resizing an item.
  virtual void OnItemResized(int /*index*/, int32_t /*width*/) {}
  // The user finished dragging an item to another place in the display order.
  virtual void OnItemMoved(int /*index*/, int /*newPosition*/) {}
  // Paints an item marked as drawn by the program, inside `r` (header coordinates).
  virtual void OnDrawItem(Canvas&, int /*index*/, const Rect& /*r*/, bool /*pressed*/) {}
};

class HeaderControl : public Window {
 public:
  // Inserts before `index` (at the end when out of range); returns the new item's index.
  virtual int InsertItem(int index, const HeaderItem& item) = 0;
  virtual bool DeleteItem(int index) = 0;
  virtual int ItemCount() const = 0;
  virtual HeaderItem GetItem(int index) const = 0;
  virtual void SetItemWidth(int index, int32_t width) = 0;
  virtual int32_t ItemWidth(int index) const = 0;
  // Item indexes from left to right.
  virtual std::vector<int> Order() const = 0;
  // False, changing nothing, unless `order` holds every index once.
  virtual bool SetOrder(const std::vector<int>& order) = 0;
  // A locked item cannot be resized by the user.
  virtual void SetItemLocked(int index, bool locked) = 0;
  virtual bool IsItemLocked(int index) const = 0;
  // A program-drawn item is painted by the handler's OnDrawItem.
  virtual void SetItemProgramDrawn(int index, bool drawn) = 0;
  // The item's rectangle in header coordinates, as placed by the display order.
  virtual Rect ItemRect(int index) const = 0;
  virtual void Redraw() = 0;
};

}  // namespace kx
