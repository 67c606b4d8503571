/*
 * Keeps the bars matched to the content and turns bar and wheel requests into signed steps.
 * Requests enter through OnScroll or OnWheel, pass ScrollByAmount, which drops steps for hidden
 * bars, and reach the derived view's ApplyScroll. UpdateScrollBars starts from the stored extents
 * instead: it decides which bars are needed and applies a corrective step before changing them.
 * Until Create has made the viewport, requests are ignored.
 */
#include "clist/window/scroll_vw32.h"

#include <algorithm>
#include <cstdlib>

#include "platform/system_settings.h"
#include "platform/window_factory.h"

namespace kx::clist {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t n = int64_t(a) * b;
  const bool negative = (n < 0) != (c < 0);
  const int64_t an = n < 0 ? -n : n, ac = c < 0 ? -int64_t(c) : int64_t(c);
  // Half the divisor is added to the magnitude before dividing, so 5 * 1 / 2 gives 3 and -5 * 1 /
  // 2 gives -3. A true result of -1 looks the same as the failure value.
  int64_t q = (an + ac / 2) / ac;
  if (negative) q = -q;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int32_t(q);
}

CScrollVw32::~CScrollVw32() = default;

void CScrollVw32::Create(WindowFactory& factory, Window* parent) {
  factory_ = &factory;
  system_ = &factory.Settings();
  viewport_ = factory.CreateViewport(parent, *this);
}

int32_t CScrollVw32::HorzPos() const {
  return viewport_ ? viewport_->GetBar(Bar::Horizontal).pos : 0;
}

bool CScrollVw32::HasBar(Bar bar) const { return viewport_ && viewport_->IsBarShown(bar); }

void CScrollVw32::SetScrollExtents(int mode, Size total, Size page, Size line) {
  const int oldMode = mapMode_;
  mapMode_ = mode;
  total_ = {total.cx, std::abs(total.cy)};
  page_ = {page.cx, std::abs(page.cy)};
  line_ = {line.cx, std::abs(line.cy)};
  // Pages come before lines because a line default is taken from the finished page: a height of
  // 350 gives 35, then 3. A page under 10 gives a line of 0, and line requests then do nothing.
  if (page_.cx == 0) page_.cx = total_.cx / 10;
  if (page_.cy == 0) page_.cy = total_.cy / 10;
  if (line_.cx == 0) line_.cx = page_.cx / 10;
  if (line_.cy == 0) line_.cy = page_.cy / 10;
  if (!viewport_) return;
  UpdateScrollBars();
  if (mode != oldMode) viewport_->InvalidateAll(true);
}

void CScrollVw32::UpdateScrollBars() {
  if (updating_ || !viewport_) return;
  updating_ = true;
  Viewport& vp = *viewport_;
  const Size bars{vp.BarThickness(Bar::Vertical), vp.BarThickness(Bar::Horizontal)};
  Size client;
  const std::optional<Size> parent = ParentLayoutSize();
  const bool inside = !parent;
  if (parent) {
    client = *parent;
  } else {
    client = vp.ClientSize();
    // Adds back the room that shown bars take, so the decision does not depend on which bars are
    // showing now.
    if (vp.IsBarShown(Bar::Vertical)) client.cx += bars.cx;
    if (vp.IsBarShown(Bar::Horizontal)) client.cy += bars.cy;
    if (client.cx <= bars.cx || client.cy <= bars.cy) {
      if (client.cx > 0 && client.cy > 0) {
        vp.ShowBar(Bar::Horizontal, false);
        vp.ShowBar(Bar::Vertical, false);
      }
      updating_ = false;
      return;
    }
  }

  Size range{total_.cx - client.cx, total_.cy - client.cy};
  Point move{0, 0};
  bool needH = range.cx > 0, needV = false;
  if (needH) {
    if (inside) range.cy += bars.cy;
  } else {
    move.x = -vp.GetBar(Bar::Horizontal).pos;
  }
  needV = range.cy > 0;
  if (needV) {
    if (inside) range.cx += bars.cx;
  } else {
    move.y = kScrollToStart;
  }
  // The vertical bar can itself make the horizontal one necessary. With bars 16 thick inside a 300
  // by 200 client and content of 290 by 600, range.cx goes from -10 to 6, so both are shown.
  if (needV && !needH && range.cx > 0) {
    needH = true;
    range.cy += bars.cy;
  }
  if (needH) client.cy -= bars.cy;
  if (needV) client.cx -= bars.cx;
  // A wider client lowers the horizontal limit: a position past it moves back to it, so that
  // the derived view learns of the move.
  if (needH) {
    const int32_t pos = vp.GetBar(Bar::Horizontal).pos, limit = total_.cx - client.cx;
    if (pos > limit) move.x = limit - pos;
  }

  // Runs before the bars change, and even when both steps are 0, so an override must accept a zero
  // step.
  ApplyScroll(move.x, move.y);

  vp.ShowBar(Bar::Horizontal, needH);
  if (needH) vp.SetBarRange(Bar::Horizontal, 0, total_.cx - 1, client.cx);
  vp.ShowBar(Bar::Vertical, needV);
  if (needV) {
    // Range and page are scaled together: 20000 pixels seen through 500 give a page of 500 * 1000
    // / 20000 = 25 steps.
    if (total_.cy < kBarSteps)
      vp.SetBarRange(Bar::Vertical, 0, total_.cy - 1, client.cy);
    else
      vp.SetBarRange(Bar::Vertical, 0, kBarSteps, MulDiv(client.cy, kBarSteps, total_.cy));
  }
  updating_ = false;
}

bool CScrollVw32::HandleScrollCode(uint32_t codePair, int32_t thumbPos, bool doScroll) {
  if (!viewport_) return false;
  const int h = int(codePair & 0xFF), v = int((codePair >> 8) & 0xFF);
  int32_t dx = 0, dy = 0;
  switch (h) {
    case kScrollLineUp: dx = -line_.cx; break;
    case kScrollLineDown: dx = line_.cx; break;
    case kScrollPageUp: dx = -page_.cx; break;
    case kScrollPageDown: dx = page_.cx; break;
    case kScrollThumbTrack: dx = thumbPos - viewport_->GetBar(Bar::Horizontal).pos; break;
    case kScrollTop: dx = kScrollToStart; break;
    case kScrollBottom: dx = kScrollToEnd; break;
    default: break;
  }
  int32_t thumb = thumbPos;
  bool thumbRequest = false;
  switch (v) {
    case kScrollLineUp: dy = -line_.cy; break;
    case kScrollLineDown: dy = line_.cy; break;
    case kScrollPageUp: dy = -page_.cy; break;
    case kScrollPageDown: dy = page_.cy; break;
    case kScrollThumbPosition: thumbRequest = true; break;
    case kScrollThumbTrack:
      if (thumbTracking_) {
        thumb = viewport_->GetBar(Bar::Vertical).trackPos;
        thumbRequest = true;
      }
      break;
    case kScrollTop: dy = kScrollToStart; break;
    case kScrollBottom: dy = kScrollToEnd; break;
    default: break;
  }
  if (thumbRequest) {
    const ScrollBarInfo bar = viewport_->GetBar(Bar::Vertical);
    // The two ends become sentinels, so rounding between bar steps and pixels cannot leave the
    // first or last row out of reach.
    if (thumb == 0) {
      dy = kScrollToStart;
    } else if (thumb >= bar.Limit()) {
      dy = kScrollToEnd;
    } else {
      dy = thumb - bar.pos;
      // With 20000 pixels, a thumb moved from 100 to 125 gives 25 * 20000 / 1000 = 500 pixels.
      if (total_.cy > kBarSteps) dy = MulDiv(dy, total_.cy, kBarSteps);
    }
  }
  const bool scrolled = ScrollByAmount(dx, dy, doScroll);
  if (scrolled && doScroll) viewport_->UpdateNow();
  return scrolled;
}

// True means that a step remained for a shown bar, not that the content moved; with doScroll false
// nothing is applied.
bool CScrollVw32::ScrollByAmount(int32_t dx, int32_t dy, bool doScroll) {
  if (!HasBar(Bar::Vertical)) dy = 0;
  if (!HasBar(Bar::Horizontal)) dx = 0;
  if (dx == 0 && dy == 0) return false;
  if (doScroll) ApplyScroll(dx, dy);
  return true;
}

void CScrollVw32::OnScroll(Bar bar, ScrollCode code, int32_t pos) {
  const uint32_t c = uint32_t(code) & 0xFF;
  HandleScrollCode(bar == Bar::Horizontal ? (0xFF00u | c) : (0xFFu | (c << 8)), pos, true);
}

int CScrollVw32::GetWheelScrollLines() const {
  return system_ ? system_->WheelScrollLines() : kDefaultWheelScrollLines;
}

bool CScrollVw32::OnWheel(int32_t delta, uint32_t mods, Point) {
  if ((mods & (kShift | kCtrl)) || !HasBar(Bar::Vertical)) return false;
  const int lines = GetWheelScrollLines();
  const int32_t n = MulDiv(-delta, lines, kWheelDelta);
  int32_t step = 0;
  // Here -1 is either a real step of one line up or MulDiv's failure value; the sign of delta
  // gives the direction for both.
  if (n == -1 || lines == kWheelScrollsPage) {
    step = delta > 0 ? -line_.cy : line_.cy;
  } else {
    const int64_t want = int64_t(n) * line_.cy;
    // A downward step is capped at one page. The lower bound stops one short of INT32_MIN, which
    // would be read as kScrollToStart.
    step = int32_t(std::clamp<int64_t>(want, INT32_MIN + 1, page_.cy));
  }
  if (ScrollByAmount(0, step, true)) viewport_->UpdateNow();
  return true;
}

Rect CScrollVw32::CalcWindowRect(const Rect& client) const {
  Rect r = client;
  if (!viewport_) return r;
  if (total_.cy > client.Height()) r.right += viewport_->BarThickness(Bar::Vertical);
  if (total_.cx > client.Width()) r.bottom += viewport_->BarThickness(Bar::Horizontal);
  return r;
}

}  // namespace kx::clist
