// CScrollVw32: a scrolling view whose extents and steps are 32-bit pixel counts. Its vertical
// bar is scaled to 1000 steps once the content is 1000 pixels high or more, so any height fits
// a bar. It turns bar requests and the mouse wheel into signed scroll steps, with two
// sentinels: kScrollToStart (the first row, the left edge) and kScrollToEnd (the last row, the
// right edge). A derived view applies the steps (ApplyScroll).
//
// The view paints into a platform viewport that it creates (Create) and owns; the viewport
// calls the view back as its handler.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/viewport.h"

namespace kx {
class SystemSettings;
class WindowFactory;
}  // namespace kx

namespace kx::clist {

constexpr int32_t kScrollToStart = INT32_MIN;
constexpr int32_t kScrollToEnd = INT32_MAX;
constexpr bool IsScrollSentinel(int32_t step) {
  return step == kScrollToStart || step == kScrollToEnd;
}

// a * b / c on 64 bits, rounded half away from zero; -1 when c is 0 or the result does not
// fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// The vertical bar's scale once the content is this high.
constexpr int32_t kBarSteps = 1000;
// The one mapping mode used: one logical unit is one pixel.
constexpr int kMapText = 1;

class CScrollVw32 : public ViewportHandler {
 public:
  CScrollVw32() = default;
  ~CScrollVw32() override;
  CScrollVw32(const CScrollVw32&) = delete;
  CScrollVw32& operator=(const CScrollVw32&) = delete;

  // Makes the view's viewport inside `parent` (may be null) through `factory`, which must
  // outlive the view.
  void Create(WindowFactory& factory, Window* parent);
  Viewport* GetViewport() const { return viewport_.get(); }

  // Stores the extents and steps (zero steps get defaults) and updates the bars.
  void SetScrollExtents(int mode, Size total, Size page, Size line);
  // Shows, hides and sizes the bars for the extents and the client size; a nested call (from
  // the size events that showing a bar causes) returns at once.
  void UpdateScrollBars();
  // A request pair: horizontal code in the low byte, vertical in the high byte (255: none).
  bool HandleScrollCode(uint32_t codePair, int32_t thumbPos, bool doScroll);
  // Drops the steps of bars the view does not show; false when nothing is left.
  bool ScrollByAmount(int32_t dx, int32_t dy, bool doScroll);
  // Applies a scroll step (pixels, or a sentinel).
  virtual void ApplyScroll(int32_t dx, int32_t dy) = 0;

  // The window rectangle a frame gives the view for `client`: room added for each bar the
  // extents need.
  Rect CalcWindowRect(const Rect& client) const;

  int MapMode() const { return mapMode_; }
  Size TotalSize() const { return total_; }
  Size PageSize() const { return page_; }
  Size LineSize() const { return line_; }
  bool ThumbTracking() const { return thumbTracking_; }
  int32_t HorzPos() const;
  // Lines a wheel notch scrolls (the platform's setting), or kWheelScrollsPage.
  int GetWheelScrollLines() const;

  // ViewportHandler
  void OnScroll(Bar bar, ScrollCode code, int32_t pos) override;
  bool OnWheel(int32_t delta, uint32_t mods, Point at) override;

 protected:
  // A frame that lays out the view's bars outside the view answers with the view's size;
  // the bars then lie outside it. Nothing: the bars are inside the view's client area.
  virtual std::optional<Size> ParentLayoutSize() const { return std::nullopt; }
  const SystemSettings* System() const { return system_; }
  WindowFactory* Factory() const { return factory_; }
  bool HasBar(Bar bar) const;
  // A derived view whose members the viewport's handler calls reach destroys it first.
  void DestroyViewport() { viewport_.reset(); }

 private:
  int mapMode_ = 0;
  Size total_, page_, line_;
  bool updating_ = false;
  bool thumbTracking_ = true;
  WindowFactory* factory_ = nullptr;
  const SystemSettings* system_ = nullptr;
  std::unique_ptr<Viewport> viewport_;
};

}  // namespace kx::clist
