// A scrolling window for a view that paints its own content: two 32-bit scroll bars that the
// view shows and sets itself, invalidation of rectangles, scrolling of the pixels already on
// screen, and an immediate repaint. Coordinates are client pixels (the area inside the shown
// bars). The bars never move by themselves: a user's request reaches the handler, which sets
// the new position.
#pragma once

#include <memory>

#include "canvas.h"
#include "input.h"
#include "scroll_bar.h"
#include "view_messages.h"
#include "window.h"

namespace kx {

// What the view implements. Every call comes on the user-interface thread.
class ViewportHandler : public MessageHandler {
 public:
  // Paints what `canvas.ClipBox()` covers.
  virtual void OnPaint(Canvas& canvas) = 0;
  // Before a paint that follows an invalidation with erasing.
  virtual void OnEraseBackground(Canvas&) {}
  // The client area changed size, also when a bar is shown or hidden.
  virtual void OnSize(Size) {}
  // A request from a bar; `pos` is the thumb position for the thumb codes.
  virtual void OnScroll(Bar, ScrollCode, int32_t /*pos*/) {}
  // `delta` is kWheelDelta per notch away from the user; false leaves it to the platform.
  virtual bool OnWheel(int32_t /*delta*/, uint32_t /*mods*/, Point) { return false; }
  // A key of the Key list pressed (others, and modifier keys alone, are not reported).
  virtual bool OnKeyDown(Key, uint32_t /*mods*/) { return false; }
  // A typed character (Windows-1252), after its key-down.
  virtual bool OnChar(unsigned char, uint32_t /*mods*/) { return false; }
  virtual void OnMouseDown(MouseButton, Point, uint32_t /*mods*/) {}
  virtual void OnMouseUp(MouseButton, Point, uint32_t /*mods*/) {}
  // The second press of a double click, after its first press and release.
  virtual void OnDoubleClick(MouseButton, Point, uint32_t /*mods*/) {}
  // A context-menu request at a client point; from the keyboard the point lies outside.
  virtual void OnContextMenu(Point) {}
  virtual void OnFocus(bool /*gained*/) {}
  LResult OnMessage(const Message&) override { return 0; }
};

class Viewport : public Window, public MessageWindow {
 public:
  virtual Size ClientSize() const = 0;
  // The width of the vertical bar and the height of the horizontal one, shown or not.
  virtual int32_t BarThickness(Bar bar) const = 0;
  virtual void ShowBar(Bar bar, bool show) = 0;
  virtual bool IsBarShown(Bar bar) const = 0;
  // Range and page; the position is kept within the new limit.
  virtual void SetBarRange(Bar bar, int32_t min, int32_t max, int32_t page) = 0;
  virtual void SetBarPos(Bar bar, int32_t pos) = 0;
  virtual ScrollBarInfo GetBar(Bar bar) const = 0;

  // Marks a client rectangle for repainting; `erase` asks for OnEraseBackground first.
  virtual void Invalidate(const Rect& r, bool erase) = 0;
  void InvalidateAll(bool erase) { Invalidate(Rect::FromSize(ClientSize()), erase); }
  // Moves the pixels on screen by (dx, dy); the strip uncovered is invalidated.
  virtual void ScrollContents(int32_t dx, int32_t dy) = 0;
  // Paints the invalid part now, before returning.
  virtual void UpdateNow() = 0;
  // A canvas for measuring text outside a paint (the view's font not selected).
  virtual std::unique_ptr<Canvas> MeasuringCanvas() = 0;
};

}  // namespace kx
