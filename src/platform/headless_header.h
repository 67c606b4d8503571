// A header control without a screen. Tests act as the user (click, resize, drag an item)
// and paint it to see the titles and the program-drawn items.
#pragma once

#include <vector>

#include "header_control.h"
#include "headless_canvas.h"
#include "headless_window.h"

namespace kx {

class HeadlessHeader : public HeadlessWindow<HeaderControl> {
 public:
  HeadlessHeader(HeadlessDesktop& desktop, Window* parent, HeaderHandler& handler);

  int InsertItem(int index, const HeaderItem& item) override;
  bool DeleteItem(int index) override;
  int ItemCount() const override { return int(items_.size()); }
  HeaderItem GetItem(int index) const override;
  void SetItemWidth(int index, int32_t width) override;
  int32_t ItemWidth(int index) const override;
  std::vector<int> Order() const override { return order_; }
  bool SetOrder(const std::vector<int>& order) override;
  void SetItemLocked(int index, bool locked) override;
  bool IsItemLocked(int index) const override;
  void SetItemProgramDrawn(int index, bool drawn) override;
  Rect ItemRect(int index) const override;
  void Redraw() override { ++redraws_; }

  // The user. False when the action is refused (no such item, or a locked one resized).
  bool UserClick(int index);
  bool UserResize(int index, int32_t width);
  bool UserDrag(int index, int newPosition);
  // Paints every item: titles of plain items, OnDrawItem for program-drawn ones.
  HeadlessCanvas Paint(int pressedIndex = -1);
  bool IsProgramDrawn(int index) const;
  int Redraws() const { return redraws_; }

 private:
  struct Entry {
    HeaderItem item;
    bool locked = false, programDrawn = false;
  };
  bool Valid(int index) const { return index >= 0 && index < ItemCount(); }

  HeaderHandler& handler_;
  std::vector<Entry> items_;
  std::vector<int> order_;
  int redraws_ = 0;
};

}  // namespace kx
