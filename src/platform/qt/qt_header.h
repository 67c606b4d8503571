// The header control over a QHeaderView. Items are the header's logical sections; the user's
// resize is reported once when the mouse button is let go, a drag once when the item is
// dropped, a click once; changes the program makes are not reported.
#pragma once

#include "platform/header_control.h"
#include "qt_images.h"
#include "qt_window.h"

class QHeaderView;
class QStandardItemModel;

namespace kx {

class QtHeader : public QtWindow<HeaderControl> {
 public:
  QtHeader(QWidget* parent, HeaderHandler& handler, const QtImages* images);

  int InsertItem(int index, const HeaderItem& item) override;
  bool DeleteItem(int index) override;
  int ItemCount() const override;
  HeaderItem GetItem(int index) const override;
  void SetItemWidth(int index, int32_t width) override;
  int32_t ItemWidth(int index) const override;
  std::vector<int> Order() const override;
  bool SetOrder(const std::vector<int>& order) override;
  void SetItemLocked(int index, bool locked) override;
  bool IsItemLocked(int index) const override;
  void SetItemProgramDrawn(int index, bool drawn) override;
  Rect ItemRect(int index) const override;
  void Redraw() override;

  QHeaderView* View() const;

 private:
  friend class QtHeaderView;
  bool Valid(int index) const { return index >= 0 && index < ItemCount(); }

  HeaderHandler& handler_;
  const QtImages* images_;
  QStandardItemModel* model_;  // owned by the view
  bool programChange_ = false;  // true while the program itself resizes or moves items
};

}  // namespace kx
