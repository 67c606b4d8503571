// A viewport without a screen. It keeps the bars' state, what was invalidated and scrolled,
// and each paint's drawing, and lets tests act as the user: resize the window, click and drag
// the bars, turn the wheel, press keys and buttons. Showing or hiding a bar changes the client
// size and calls OnSize at once, as a desktop does. Posted messages wait for DeliverPosted.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "headless_canvas.h"
#include "headless_window.h"
#include "update_region.h"
#include "viewport.h"

namespace kx {

class HeadlessViewport : public HeadlessWindow<Viewport> {
 public:
  struct Invalidation {
    Rect rect;
    bool erase = false;
    friend bool operator==(const Invalidation&, const Invalidation&) = default;
  };
  struct Paint {
    Rect clip;          // client coordinates
    bool erased = false;
    std::vector<DrawOp> ops;
  };

  HeadlessViewport(HeadlessDesktop& desktop, Window* parent, ViewportHandler& handler);

  // Viewport
  Size ClientSize() const override;
  int32_t BarThickness(Bar bar) const override;
  void ShowBar(Bar bar, bool show) override;
  bool IsBarShown(Bar bar) const override { return shown_[Index(bar)]; }
  void SetBarRange(Bar bar, int32_t min, int32_t max, int32_t page) override;
  void SetBarPos(Bar bar, int32_t pos) override;
  ScrollBarInfo GetBar(Bar bar) const override { return bars_[Index(bar)]; }
  void Invalidate(const Rect& r, bool erase) override;
  void ScrollContents(int32_t dx, int32_t dy) override;
  void UpdateNow() override;
  std::unique_ptr<Canvas> MeasuringCanvas() override;
  LResult Send(const Message& m) override { return handler_.OnMessage(m); }
  void Post(const Message& m) override { posted_.push_back(m); }

  // The user.
  void Resize(Size window) { SetRect({0, 0, window.cx, window.cy}); }
  // A click on an arrow or the track (line, page, top or bottom), then the release.
  void ClickBar(Bar bar, ScrollCode code);
  // Dragging the thumb to `pos` (kept within the bar), without letting go.
  void DragThumb(Bar bar, int32_t pos);
  // Letting go of a dragged thumb where it is.
  void DropThumb(Bar bar);
  bool Wheel(int32_t delta, uint32_t mods = kNoMods, Point at = {});
  bool KeyDown(Key key, uint32_t mods = kNoMods);
  bool Char(unsigned char ch, uint32_t mods = kNoMods);
  void Click(Point at, uint32_t mods = kNoMods, MouseButton button = MouseButton::Left);
  void DoubleClick(Point at, uint32_t mods = kNoMods);
  void ContextMenu(Point at) { handler_.OnContextMenu(at); }
  // Delivers the posted messages, also those posted meanwhile; returns how many.
  int DeliverPosted();
  // Invalidates everything and paints it.
  void PaintAll();

  // What happened.
  const std::vector<Invalidation>& Invalidations() const { return invalidations_; }
  const std::vector<Point>& Scrolls() const { return scrolls_; }
  const std::vector<Paint>& Paints() const { return paints_; }
  const std::deque<Message>& Posted() const { return posted_; }
  const UpdateRegion& Pending() const { return pending_; }
  int SizeEvents() const { return sizeEvents_; }
  void ClearLog();

 protected:
  void RectChanged() override { ClientMayHaveChanged(); }

 private:
  static int Index(Bar bar) { return bar == Bar::Vertical ? 1 : 0; }
  void ClientMayHaveChanged();

  ViewportHandler& handler_;
  ScrollBarInfo bars_[2];
  bool shown_[2] = {false, false};
  bool dragging_[2] = {false, false};
  Size lastClient_;
  UpdateRegion pending_;
  std::vector<Invalidation> invalidations_;
  std::vector<Point> scrolls_;
  std::vector<Paint> paints_;
  std::deque<Message> posted_;
  int sizeEvents_ = 0;
};

}  // namespace kx
