/*
 * Checks the scroll view's arithmetic on a headless desktop, without real windows. StepView stands
 * in for a derived view: requests go in through the viewport or OnScroll, and the steps that come
 * out of ApplyScroll are compared with the expected ones. Extents have to be set before requests
 * are sent, since a step for a hidden bar is dropped.
 */
#include "clist/window/scroll_vw32.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_desktop.h"
#include "platform/headless_viewport.h"

namespace kx::clist {
namespace {

// A scroll view that only records the steps it is asked to apply.
struct StepView : CScrollVw32 {
  // The desktop is kept by pointer as the factory, so each test declares it before the view and it
  // is destroyed after it.
  explicit StepView(HeadlessDesktop& desktop) { Create(desktop, nullptr); }
  HeadlessViewport& Vp() { return *static_cast<HeadlessViewport*>(GetViewport()); }
  // Moves no bar and no content, so one recorded step does not change the starting position of the
  // next.
  void ApplyScroll(int32_t dx, int32_t dy) override { steps.push_back({dx, dy}); }
  void OnPaint(Canvas&) override {}
  std::vector<Point> steps;
};

TEST(ScrollVw32Extents, ZeroStepsGetDefaultsAndHeightsArePositive) {
  HeadlessDesktop desktop;
  StepView view(desktop);
  view.SetScrollExtents(kMapText, {5000, -20000}, {0, 0}, {0, 0});
  EXPECT_EQ(view.TotalSize(), (Size{5000, 20000}));
  EXPECT_EQ(view.PageSize(), (Size{500, 2000}));
  EXPECT_EQ(view.LineSize(), (Size{50, 200}));
  view.SetScrollExtents(kMapText, {5000, 20000}, {100, -300}, {7, -9});
  EXPECT_EQ(view.PageSize(), (Size{100, 300}));
  EXPECT_EQ(view.LineSize(), (Size{7, 9}));
}

TEST(ScrollVw32Extents, ANewMappingModeRepaintsAllWithErasing) {
  HeadlessDesktop desktop;
  StepView view(desktop);
  view.Vp().Resize({300, 200});
  view.Vp().ClearLog();
  // The mode starts at 0, so the first call with kMapText counts as a change; the second call
  // below keeps the mode and only alters the height.
  view.SetScrollExtents(kMapText, {100, 100}, {}, {});
  EXPECT_EQ(view.Vp().Invalidations(),
            (std::vector<HeadlessViewport::Invalidation>{{Rect{0, 0, 300, 200}, true}}));
  view.Vp().ClearLog();
  view.SetScrollExtents(kMapText, {100, 120}, {}, {});
  EXPECT_TRUE(view.Vp().Invalidations().empty());
}

TEST(ScrollVw32Requests, EachCodeGivesItsStep) {
  HeadlessDesktop desktop;
  StepView view(desktop);
  view.Vp().Resize({300, 200});
  // Both extents exceed the 300 by 200 client, so both bars show, and 600 is below kBarSteps, so
  // one vertical bar step is one pixel.
  view.SetScrollExtents(kMapText, {3000, 600}, {400, 150}, {40, 15});
  ASSERT_TRUE(view.Vp().IsBarShown(Bar::Horizontal));
  ASSERT_TRUE(view.Vp().IsBarShown(Bar::Vertical));
  struct Case {
    Bar bar;
    ScrollCode code;
    Point step;  // {0, 0}: none
  } cases[] = {
      {Bar::Horizontal, kScrollLineUp, {-40, 0}},
      {Bar::Horizontal, kScrollLineDown, {40, 0}},
      {Bar::Horizontal, kScrollPageUp, {-400, 0}},
      {Bar::Horizontal, kScrollPageDown, {400, 0}},
      {Bar::Horizontal, kScrollThumbPosition, {0, 0}},  // the drop: tracking already moved
      {Bar::Horizontal, kScrollTop, {kScrollToStart, 0}},
      {Bar::Horizontal, kScrollBottom, {kScrollToEnd, 0}},
      {Bar::Vertical, kScrollLineUp, {0, -15}},
      {Bar::Vertical, kScrollLineDown, {0, 15}},
      {Bar::Vertical, kScrollPageUp, {0, -150}},
      {Bar::Vertical, kScrollPageDown, {0, 150}},
      {Bar::Vertical, kScrollTop, {0, kScrollToStart}},
      {Bar::Vertical, kScrollBottom, {0, kScrollToEnd}},
      {Bar::Vertical, kScrollEnd, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.bar) << " " << c.code);
    // Setting the extents has already recorded a corrective step, and each case adds its own.
    view.steps.clear();
    view.OnScroll(c.bar, c.code, 0);
    if (c.step == Point{0, 0})
      EXPECT_TRUE(view.steps.empty());
    else
      EXPECT_EQ(view.steps, std::vector<Point>{c.step});
  }
  // Horizontal tracking: the difference from the bar's position; vertical: in pixels of the
  // unscaled bar (600 high).
  view.Vp().SetBarPos(Bar::Horizontal, 100);
  view.steps.clear();
  view.Vp().DragThumb(Bar::Horizontal, 250);
  view.Vp().DragThumb(Bar::Vertical, 70);
  // Horizontally 250 - 100 = 150; vertically the bar is still at 0, so 70 - 0 = 70.
  EXPECT_EQ(view.steps, (std::vector<Point>{{150, 0}, {0, 70}}));
}

}  // namespace
}  // namespace kx::clist
