// The viewport over a QAbstractScrollArea. Its scroll bars carry the full 32-bit ranges and
// move only where the view puts them: a click, a page request or a drag is handed to the
// view's OnScroll, and the thumb goes back to the view's position afterwards (while dragged
// it follows the mouse, and the track position is where it is). A wheel turned over the bars
// reaches the view like one over its client area. Every paint erases first: Qt paints into a
// buffer, so the erase the view asks for costs no flicker and covers exposed parts too.
#pragma once

#include <memory>

#include "platform/update_region.h"
#include "platform/viewport.h"
#include "qt_images.h"
#include "qt_window.h"

class QAbstractScrollArea;
class QScrollBar;

namespace kx {

class QtViewportArea;

class QtViewport : public QtWindow<Viewport> {
 public:
  QtViewport(QWidget* parent, ViewportHandler& handler, const QtImages* images);

  Size ClientSize() const override;
  int32_t BarThickness(Bar bar) const override;
  void ShowBar(Bar bar, bool show) override;
  bool IsBarShown(Bar bar) const override;
  void SetBarRange(Bar bar, int32_t min, int32_t max, int32_t page) override;
  void SetBarPos(Bar bar, int32_t pos) override;
  ScrollBarInfo GetBar(Bar bar) const override;
  void Invalidate(const Rect& r, bool erase) override;
  void ScrollContents(int32_t dx, int32_t dy) override;
  void UpdateNow() override;
  std::unique_ptr<Canvas> MeasuringCanvas() override;
  LResult Send(const Message& m) override { return handler_.OnMessage(m); }
  void Post(const Message& m) override;

  // The scroll area itself, for the host's layouts and for tests.
  QAbstractScrollArea* Area() const;

 private:
  friend class QtViewportArea;
  static int Index(Bar bar) { return bar == Bar::Vertical ? 1 : 0; }
  QScrollBar* QBar(Bar bar) const;
  void ApplyBar(Bar bar);
  void OnBarAction(Bar bar, int action);
  void OnBarReleased(Bar bar);
  void OnBarValue(Bar bar, int value);
  void Paint(const QRect& rect);
  void Resized();

  ViewportHandler& handler_;
  const QtImages* images_;
  ScrollBarInfo bars_[2];
  UpdateRegion pending_;
  Size lastClient_{-1, -1};
};

}  // namespace kx
