/*
 * Imitates a scrolling window in memory. Changes to the window or its bars go through one size
 * check that marks new areas for painting and calls the handler, and UpdateNow turns the pending
 * region into one recorded paint. Handler calls are made directly and may come back into this
 * object, so state is brought up to date before most of them.
 */
#include "headless_viewport.h"

#include <algorithm>

namespace kx {

HeadlessViewport::HeadlessViewport(HeadlessDesktop& desktop, Window* parent,
                                   ViewportHandler& handler)
    : HeadlessWindow(desktop, parent), handler_(handler) {}

Size HeadlessViewport::ClientSize() const {
  Size s = GetRect().GetSize();
  if (shown_[1]) s.cx -= BarThickness(Bar::Vertical);
  if (shown_[0]) s.cy -= BarThickness(Bar::Horizontal);
  return {std::max(s.cx, 0), std::max(s.cy, 0)};
}

int32_t HeadlessViewport::BarThickness(Bar bar) const {
  const HeadlessSystemSettings& s = Desktop().settings;
  return bar == Bar::Vertical ? s.barWidth : s.barHeight;
}

void HeadlessViewport::ClientMayHaveChanged() {
  Size client = ClientSize();
  pending_.SetClientSize(client);
  // This also ends the recursion when OnSize shows or hides a bar and so comes back here.
  if (client == lastClient_) return;
  // A larger window shows more: the new parts need painting.
  if (client.cx > lastClient_.cx) pending_.Add({lastClient_.cx, 0, client.cx, client.cy}, true);
  if (client.cy > lastClient_.cy) pending_.Add({0, lastClient_.cy, client.cx, client.cy}, true);
  // Stored before OnSize, so a nested call compares with the new size.
  lastClient_ = client;
  ++sizeEvents_;
  handler_.OnSize(client);
}

void HeadlessViewport::ShowBar(Bar bar, bool show) {
  if (shown_[Index(bar)] == show) return;
  shown_[Index(bar)] = show;
  ClientMayHaveChanged();
}

void HeadlessViewport::SetBarRange(Bar bar, int32_t min, int32_t max, int32_t page) {
  ScrollBarInfo& b = bars_[Index(bar)];
  b.min = min;
  b.max = std::max(min, max);
  // Needs 64 bits: a range of 0 to INT_MAX has 2147483648 positions.
  const int64_t span = int64_t(b.max) - b.min + 1;
  b.page = int32_t(std::clamp<int64_t>(page, 0, span));
  b.pos = b.Clamp(b.pos);
  // During a drag trackPos belongs to the user's thumb, so only pos follows the view.
  if (!dragging_[Index(bar)]) b.trackPos = b.pos;
}

void HeadlessViewport::SetBarPos(Bar bar, int32_t pos) {
  ScrollBarInfo& b = bars_[Index(bar)];
  b.pos = b.Clamp(pos);
  if (!dragging_[Index(bar)]) b.trackPos = b.pos;
}

void HeadlessViewport::Invalidate(const Rect& r, bool erase) {
  invalidations_.push_back({r, erase});
  pending_.Add(r, erase);
}

void HeadlessViewport::ScrollContents(int32_t dx, int32_t dy) {
  scrolls_.push_back({dx, dy});
  pending_.Scroll(dx, dy);
}

void HeadlessViewport::UpdateNow() {
  if (pending_.IsEmpty()) return;
  Paint paint;
  paint.clip = pending_.Bounds();
  paint.erased = pending_.Erase();
  // Cleared before the handler runs, so anything invalidated while painting waits for the next
  // UpdateNow instead of being lost.
  pending_.Clear();
  HeadlessCanvas canvas(Desktop().settings.screen, paint.clip, &Desktop().images);
  if (paint.erased) handler_.OnEraseBackground(canvas);
  handler_.OnPaint(canvas);
  paint.ops = canvas.Ops();
  paints_.push_back(std::move(paint));
}

std::unique_ptr<Canvas> HeadlessViewport::MeasuringCanvas() {
  return std::make_unique<HeadlessCanvas>(Desktop().settings.screen,
                                          Rect::FromSize(ClientSize()), &Desktop().images);
}

void HeadlessViewport::ClickBar(Bar bar, ScrollCode code) {
  handler_.OnScroll(bar, code, 0);
  handler_.OnScroll(bar, kScrollEnd, 0);
}

void HeadlessViewport::DragThumb(Bar bar, int32_t pos) {
  ScrollBarInfo& b = bars_[Index(bar)];
  dragging_[Index(bar)] = true;
  // Set before the call, since the handler may read it through GetBar; pos stays until the view
  // moves it.
  b.trackPos = b.Clamp(pos);
  handler_.OnScroll(bar, kScrollThumbTrack, b.trackPos);
}

void HeadlessViewport::DropThumb(Bar bar) {
  const int32_t at = bars_[Index(bar)].trackPos;
  handler_.OnScroll(bar, kScrollThumbPosition, at);
  // The drag lasts through the handler call above, so a SetBarPos there leaves trackPos alone; the
  // next line then snaps the thumb to wherever the view put pos.
  dragging_[Index(bar)] = false;
  bars_[Index(bar)].trackPos = bars_[Index(bar)].pos;
  handler_.OnScroll(bar, kScrollEnd, 0);
}

bool HeadlessViewport::Wheel(int32_t delta, uint32_t mods, Point at) {
  return handler_.OnWheel(delta, mods, at);
}

bool HeadlessViewport::KeyDown(Key key, uint32_t mods) { return handler_.OnKeyDown(key, mods); }

bool HeadlessViewport::Char(unsigned char ch, uint32_t mods) {
  return handler_.OnChar(ch, mods);
}

void HeadlessViewport::Click(Point at, uint32_t mods, MouseButton button) {
  handler_.OnMouseDown(button, at, mods);
  handler_.OnMouseUp(button, at, mods);
}

void HeadlessViewport::DoubleClick(Point at, uint32_t mods) {
  Click(at, mods);
  // The second press arrives as the double click, in place of another OnMouseDown.
  handler_.OnDoubleClick(MouseButton::Left, at, mods);
  handler_.OnMouseUp(MouseButton::Left, at, mods);
}

int HeadlessViewport::DeliverPosted() {
  int n = 0;
  while (!posted_.empty()) {
    Message m = posted_.front();
    // Removed before delivery, so a handler that calls DeliverPosted itself does not get the same
    // message again.
    posted_.pop_front();
    handler_.OnMessage(m);
    ++n;
  }
  return n;
}

void HeadlessViewport::PaintAll() {
  pending_.Add(Rect::FromSize(ClientSize()), false);
  UpdateNow();
}

// The pending region, posted messages and bar state are not part of the log and stay.
void HeadlessViewport::ClearLog() {
  invalidations_.clear();
  scrolls_.clear();
  paints_.clear();
  sizeEvents_ = 0;
}

}  // namespace kx
