/*
 * Turns scrolling, layout and painting into whole-row steps over a source that only moves
 * relatively. ApplyScroll asks the source to move, the source reports its position back through
 * SyncVerticalBar, and RefreshRows then repaints as little as possible. These steps share the row
 * height, which is a divisor throughout and so must stay positive, and the last painted active
 * row, which tells where an old highlight still has to be removed.
 */
#include "clist/window/row_vw_db.h"

#include <algorithm>
#include <cstdlib>

#include "platform/system_settings.h"

namespace kx::clist {

Color CRowVwDb::WindowColor() const {
  return System() ? System()->GetColor(SystemColor::Window) : Rgb(255, 255, 255);
}

void CRowVwDb::Invalidate(const Rect& r, bool erase) {
  if (GetViewport() && !r.IsEmpty()) GetViewport()->Invalidate(r, erase);
}

void CRowVwDb::PrepareMeasure(Canvas& dc) {
  int32_t width = totalWidth_, height = rowHeight_;
  // The current values go in as defaults. A height of zero or less is ignored, which keeps the
  // later divisions by rowHeight_ valid.
  MeasureRows(dc, &width, &height);
  totalWidth_ = std::max(width, 0);
  if (height > 0) rowHeight_ = height;
}

void CRowVwDb::RecalcLayout() {
  Viewport* vp = GetViewport();
  if (!vp) return;
  const Size client = vp->ClientSize();
  std::unique_ptr<Canvas> dc = vp->MeasuringCanvas();
  std::optional<Font> old;
  if (rowFont_) old = dc->SetFont(*rowFont_);
  PrepareMeasure(*dc);
  const int32_t h = rowHeight_;
  // Caps the row count so that rows * h fits in 32 bits.
  const int32_t rows = std::min(std::max(GetRowCount(), 0), INT32_MAX / h - 1);
  // A page is one row less than the whole rows that fit, but at least one: 217 pixels of 20-pixel
  // rows give 9 rows, or 180.
  const Size page{totalWidth_ / 5, std::max(h, h * (client.cy / h - 1))};
  SetScrollExtents(kMapText, {totalWidth_, rows * h}, page, {totalWidth_ / 20, h});
  if (old) dc->SetFont(*old);
}

void CRowVwDb::ApplyScroll(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  Viewport* vp = GetViewport();
  const int32_t oldH = HorzPos();
  int32_t newH = oldH;
  if (dx != 0 && vp) {
    const int32_t limit = vp->GetBar(Bar::Horizontal).Limit();
    if (dx == kScrollToStart) newH = 0;
    else if (dx == kScrollToEnd) newH = limit;
    else newH = int32_t(std::clamp<int64_t>(int64_t(oldH) + dx, 0, limit));
    vp->SetBarPos(Bar::Horizontal, newH);
    newH = HorzPos();
  }
  int32_t moved = 0;
  if (dy != 0) {
    // Division truncates toward zero, so 19 pixels of a 20-pixel row move nothing and -39 move one
    // row up. Sentinels are not distances and pass undivided.
    const int32_t rows = IsScrollSentinel(dy) ? dy : dy / rowHeight_;
    if (rows != 0) ScrollSource(rows, &moved);
  }
  const int32_t active = GetActiveRow();
  // A horizontal change repaints the whole window, which also covers any vertical move made above,
  // so RefreshRows is skipped.
  if (newH != oldH) {
    if (vp) {
      vp->InvalidateAll(false);
      vp->Post({kMsgHorzPosChanged, WParam(newH), 0});
    }
    lastPaintedActive_ = active;
    return;
  }
  if (moved != 0) RefreshRows(active, moved);
  lastPaintedActive_ = active;
}

void CRowVwDb::SyncVerticalBar(int32_t pos, int32_t range) {
  if (range != cachedRowCount_) {
    // The extent must be renewed first, because the scaling below divides by it.
    RecalcLayout();
    cachedRowCount_ = range;
  }
  Viewport* vp = GetViewport();
  if (!vp) return;
  int64_t v = int64_t(pos) * rowHeight_;
  const int32_t total = TotalSize().cy;
  // Tall content is scaled to bar steps, rounded: row 250 of 500 at 20 pixels is 5000 of 10000,
  // hence step 500 of 1000.
  if (total > kBarSteps) v = v < 1 ? 0 : (v * kBarSteps + total / 2) / total;
  vp->SetBarPos(Bar::Vertical, int32_t(std::clamp<int64_t>(v, 0, INT32_MAX)));
}

void CRowVwDb::RefreshRows(int32_t row, int32_t moved) {
  Viewport* vp = GetViewport();
  if (!vp) return;
  const int32_t active = GetActiveRow();
  if (lastPaintedActive_ < 0) lastPaintedActive_ = active;
  if (moved != 0) {
    // No painted row survives such a move, so there are no pixels worth shifting.
    if (IsScrollSentinel(moved) || std::abs(moved) >= visibleRows_) {
      vp->InvalidateAll(false);
      lastPaintedActive_ = active;
      return;
    }
    vp->ScrollContents(0, -moved * rowHeight_);
    // The old highlight travelled with the pixels: painted at row 3, it is at row 2 after a move
    // of 1.
    lastPaintedActive_ -= moved;
  }
  std::unique_ptr<Canvas> dc = vp->MeasuringCanvas();
  Invalidate(GetRowRect(*dc, row), false);
  if (active != row && moved != 0) Invalidate(GetRowRect(*dc, active), false);
  if (lastPaintedActive_ != active && lastPaintedActive_ != row)
    Invalidate(GetRowRect(*dc, lastPaintedActive_), false);
  lastPaintedActive_ = active;
}

Rect CRowVwDb::GetRowRect(const Canvas& dc, int32_t row) const {
  const int64_t top = int64_t(row) * rowHeight_;
  auto fit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // Row -1 gives top 0 and bottom 0, an empty rectangle that Invalidate drops.
  return {0, fit(std::max<int64_t>(top, 0)), dc.DeviceSize().cx, fit(top + rowHeight_)};
}

void CRowVwDb::RowsInRect(const Rect& rect, int32_t* first, int32_t* last, bool partial) const {
  const int32_t a = partial ? 0 : rowHeight_ - 1;
  if (first) *first = (rect.top + a) / rowHeight_;
  if (last) *last = (rect.bottom - a) / rowHeight_;
}

void CRowVwDb::OnVScrollKey(ScrollCode code, int32_t pos) {
  HandleScrollCode(0xFFu | ((uint32_t(code) & 0xFF) << 8), pos, true);
}

void CRowVwDb::OnInitialUpdate() {
  cachedRowCount_ = GetRowCount();
  lastPaintedActive_ = GetActiveRow();
}

void CRowVwDb::OnPrepareDC(Canvas& dc) {
  if (!dc.IsPrinter()) dc.SetViewportOrigin({-HorzPos(), 0});
  PrepareMeasure(dc);
}

void CRowVwDb::OnDraw(Canvas& dc) {
  if (GetRowCount() == 0) return;
  int32_t first = 0, last = 0;
  RowsInRect(dc.ClipBox(), &first, &last, true);
  const int32_t active = GetActiveRow();
  if (lastPaintedActive_ == -1) lastPaintedActive_ = active;
  // The clip box sets the bounds, not the row count, so DrawRow can be asked for rows past the
  // last one.
  for (int32_t i = first; i <= last; ++i) DrawRow(dc, i, i * rowHeight_, i == active);
}

void CRowVwDb::OnPaint(Canvas& canvas) {
  OnPrepareDC(canvas);
  OnDraw(canvas);
}

void CRowVwDb::OnEraseBackground(Canvas& canvas) {
  Viewport* vp = GetViewport();
  if (!vp) return;
  // Rows paint their own background: only what lies outside the content is filled here.
  const Size client = vp->ClientSize();
  const int32_t right = totalWidth_ - HorzPos();
  const Color c = WindowColor();
  const Rect beside{std::max(right, 0), 0, client.cx, client.cy};
  if (!beside.IsEmpty()) canvas.FillRect(beside, c);
  // Stops at the content's right edge, since the strip beside it already fills the full height.
  const Rect below{0, TotalSize().cy, std::min(right, client.cx), client.cy};
  if (!below.IsEmpty()) canvas.FillRect(below, c);
}

void CRowVwDb::OnSize(Size client) {
  visibleRows_ = client.cy / rowHeight_;
  RecalcLayout();
  UpdateScrollBars();
}

bool CRowVwDb::OnKeyDown(Key key, uint32_t mods) {
  if (key != Key::Tab || (mods & kCtrl)) return false;
  MoveActiveRow((mods & kShift) ? -1 : +1, false);
  return true;
}

}  // namespace kx::clist
