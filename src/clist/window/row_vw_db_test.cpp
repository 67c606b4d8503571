#include "clist/window/row_vw_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless_desktop.h"
#include "platform/headless_viewport.h"

namespace kx::clist {
namespace {

// A row view over a list of `count` rows whose top row the source moves; its position is the
// top row's index and its range the row count, as a counted list reports them.
class ListRowView : public CRowVwDb {
 public:
  ListRowView(HeadlessDesktop& desktop, int32_t count, int32_t rowHeight, int32_t width)
      : count_(count), height_(rowHeight), width_(width) {
    Create(desktop, nullptr);
    OnInitialUpdate();
  }
  HeadlessViewport& Vp() { return *static_cast<HeadlessViewport*>(GetViewport()); }

  void MeasureRows(Canvas&, int32_t* totalWidth, int32_t* rowHeight) override {
    *totalWidth = width_;
    *rowHeight = height_;
  }
  int32_t GetActiveRow() const override { return active; }
  int32_t GetRowCount() const override { return count_; }
  void DrawRow(Canvas& dc, int32_t row, int32_t top, bool highlighted) override {
    drawn.push_back({row, top, highlighted ? 1 : 0});
    dc.FillRect({0, top, width_, top + height_}, highlighted ? 1 : 2);
  }
  void MoveActiveRow(int32_t delta, bool notify) override { moves.push_back({delta, notify}); }
  void SelectRow(int32_t row) override { active = row; }
  bool ScrollSource(int32_t rows, int32_t* moved) override {
    const int32_t last = std::max(count_ - VisibleRows(), 0);
    const int32_t before = top;
    if (rows == kScrollToStart) top = 0;
    else if (rows == kScrollToEnd) top = last;
    else top = int32_t(std::clamp<int64_t>(int64_t(top) + rows, 0, last));
    *moved = IsScrollSentinel(rows) ? rows : top - before;
    sourceMoves.push_back(rows);
    SyncVerticalBar(top, count_);
    return true;
  }

  struct Drawn {
    int32_t row, top;
    int32_t highlighted;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  struct Move {
    int32_t delta;
    bool notify;
    friend bool operator==(const Move&, const Move&) = default;
  };
  int32_t active = 0;
  int32_t top = 0;
  std::vector<Drawn> drawn;
  std::vector<Move> moves;
  std::vector<int32_t> sourceMoves;

 private:
  int32_t count_, height_, width_;
};

using Inv = HeadlessViewport::Invalidation;

struct BarCase {
  int32_t count, rowHeight;
  int32_t max, page;  // the vertical bar expected in a 300 x 217 window (client 283 x 217)
};

TEST(RowViewBars, UnscaledBelowAThousandPixelsScaledFromAThousand) {
  const BarCase cases[] = {
      {111, 9, 998, 217},                           // 999 pixels: one pixel per step
      {100, 10, 1000, 217},                         // 1000 pixels: scaled, page 217 of 1000
      {10000, 20, 1000, MulDiv(217, 1000, 200000)}, // an uncounted list: page 1
      {5000, 31, 1000, MulDiv(217, 1000, 155000)},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.count);
    HeadlessDesktop desktop;
    ListRowView view(desktop, c.count, c.rowHeight, 200);
    view.Vp().Resize({300, 217});
    ASSERT_TRUE(view.Vp().IsBarShown(Bar::Vertical));
    EXPECT_FALSE(view.Vp().IsBarShown(Bar::Horizontal));
    const ScrollBarInfo bar = view.Vp().GetBar(Bar::Vertical);
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, c.max);
    EXPECT_EQ(bar.page, c.page);
    EXPECT_EQ(view.VisibleRows(), 217 / c.rowHeight);
    // Steps: a line is a row, a page one row less than the whole rows that fit.
    EXPECT_EQ(view.LineSize().cy, c.rowHeight);
    EXPECT_EQ(view.PageSize().cy, c.rowHeight * (217 / c.rowHeight - 1));
    EXPECT_EQ(view.TotalSize().cy, c.count * c.rowHeight);
  }
}

TEST(RowViewBars, ThePageIsAtLeastOneRowAndTheRowsClampFitsThirtyTwoBits) {
  HeadlessDesktop desktop;
  ListRowView view(desktop, INT32_MAX, 40, 200);
  view.Vp().Resize({300, 50});  // one whole row
  EXPECT_EQ(view.PageSize().cy, 40);
  EXPECT_EQ(view.TotalSize().cy, (INT32_MAX / 40 - 1) * 40);
}

TEST(RowViewBars, AllRowsFittingHidesTheBarAndReturnsToTheFirstRow) {
  HeadlessDesktop desktop;
  ListRowView view(desktop, 30, 10, 200);
  view.Vp().Resize({300, 100});
  view.top = 12;
  view.sourceMoves.clear();
  view.Vp().Resize({300, 400});  // 300 pixels of rows fit
  EXPECT_FALSE(view.Vp().IsBarShown(Bar::Vertical));
  ASSERT_FALSE(view.sourceMoves.empty());
  for (int32_t m : view.sourceMoves) EXPECT_EQ(m, kScrollToStart);
  EXPECT_EQ(view.top, 0);
}

TEST(RowViewBars, ABarNeededOnlyBecauseTheOtherTakesRoomIsShownToo) {
  HeadlessDesktop desktop;
  // 290 wide fits 300 until the vertical bar takes 17 pixels of it.
  ListRowView view(desktop, 100, 10, 290);
  view.Vp().Resize({300, 200});
  EXPECT_TRUE(view.Vp().IsBarShown(Bar::Vertical));
  EXPECT_TRUE(view.Vp().IsBarShown(Bar::Horizontal));
  const ScrollBarInfo h = view.Vp().GetBar(Bar::Horizontal);
  EXPECT_EQ(h.max, 289);
  EXPECT_EQ(h.page, 283);
  EXPECT_EQ(view.Vp().ClientSize(), (Size{283, 183}));
  EXPECT_EQ(view.VisibleRows(), 18);
}

TEST(RowViewBars, AWindowNoLargerThanTheBarsHidesThem) {
  HeadlessDesktop desktop;
  ListRowView view(desktop, 100, 10, 500);
  view.Vp().Resize({300, 200});
  ASSERT_TRUE(view.Vp().IsBarShown(Bar::Vertical));
  view.Vp().Resize({17, 200});
  EXPECT_FALSE(view.Vp().IsBarShown(Bar::Vertical));
  EXPECT_FALSE(view.Vp().IsBarShown(Bar::Horizontal));
}

// A 1000-row list of 20-pixel rows in a 300 x 217 window: 10 whole rows, bar 0..1000 page 11.
struct ScrollFixture : ::testing::Test {
  HeadlessDesktop desktop;
  ListRowView view{desktop, 1000, 20, 200};
  void SetUp() override {
    view.Vp().Resize({300, 217});
    view.Vp().UpdateNow();
    view.Vp().ClearLog();
    view.drawn.clear();
  }
  int32_t BarPos() { return view.Vp().GetBar(Bar::Vertical).pos; }
};

TEST_F(ScrollFixture, LineAndPageRequestsMoveWholeRowsAndTheBarFollows) {
  view.Vp().ClickBar(Bar::Vertical, kScrollLineDown);
  EXPECT_EQ(view.top, 1);
  EXPECT_EQ(BarPos(), 1);  // 1 x 20 of 20000 pixels is one step of 1000
  view.Vp().ClickBar(Bar::Vertical, kScrollPageDown);
  EXPECT_EQ(view.top, 10);  // a page is 9 rows
  EXPECT_EQ(BarPos(), 10);
  view.Vp().ClickBar(Bar::Vertical, kScrollPageUp);
  view.Vp().ClickBar(Bar::Vertical, kScrollLineUp);
  EXPECT_EQ(view.top, 0);
  EXPECT_EQ(view.sourceMoves, (std::vector<int32_t>{1, 9, -9, -1}));
  view.Vp().ClickBar(Bar::Vertical, kScrollBottom);
  EXPECT_EQ(view.sourceMoves.back(), kScrollToEnd);
  EXPECT_EQ(view.top, 990);
  view.Vp().ClickBar(Bar::Vertical, kScrollTop);
  EXPECT_EQ(view.sourceMoves.back(), kScrollToStart);
  // Each request was painted at once.
  EXPECT_TRUE(view.Vp().Pending().IsEmpty());
  EXPECT_EQ(view.Vp().Paints().size(), 6u);
}

TEST_F(ScrollFixture, TheDroppedThumbGoesToTheEndsOrMovesByTheScaledDifference) {
  const ScrollBarInfo bar = view.Vp().GetBar(Bar::Vertical);
  ASSERT_EQ(bar.page, 11);
  ASSERT_EQ(bar.Limit(), 990);
  view.top = 500;
  view.SyncVerticalBar(500, 1000);
  ASSERT_EQ(BarPos(), 500);
  struct Drop {
    int32_t at;
    std::vector<int32_t> source;  // the moves asked of the source: tracking, then the drop
    int32_t top;
  } drops[] = {
      {995, {kScrollToEnd, kScrollToEnd}, 990},  // beyond the scroll limit: the drop too
      {0, {kScrollToStart, kScrollToStart}, 0},
      {7, {7}, 7},  // 7 steps = 140 pixels = 7 rows; the drop where the bar is moves nothing
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.at);
    view.sourceMoves.clear();
    view.Vp().DragThumb(Bar::Vertical, d.at);
    view.Vp().DropThumb(Bar::Vertical);
    EXPECT_EQ(view.sourceMoves, d.source);
    EXPECT_EQ(view.top, d.top);
  }
}

TEST(RowViewThumb, ADifferenceBelowOneRowDoesNotMoveTheList) {
  HeadlessDesktop desktop;
  // 500 rows of 20 pixels: one bar step is 10 pixels, half a row.
  ListRowView view(desktop, 500, 20, 200);
  view.Vp().Resize({300, 217});
  view.top = 250;
  view.SyncVerticalBar(250, 500);
  ASSERT_EQ(view.Vp().GetBar(Bar::Vertical).pos, 500);
  view.sourceMoves.clear();
  EXPECT_TRUE(view.HandleScrollCode(0xFF | (kScrollThumbPosition << 8), 501, true));
  EXPECT_TRUE(view.sourceMoves.empty());
  view.HandleScrollCode(0xFF | (kScrollThumbPosition << 8), 503, true);
  EXPECT_EQ(view.sourceMoves, std::vector<int32_t>{1});  // 30 pixels
  // A list of 1500 rows: one step is 30 pixels, one and a half rows, so one step moves 1 row
  // and three steps move 4 (90 / 20, toward zero).
  ListRowView small(desktop, 1500, 20, 200);
  small.Vp().Resize({300, 217});
  small.top = 750;
  small.SyncVerticalBar(750, 1500);
  ASSERT_EQ(small.Vp().GetBar(Bar::Vertical).pos, 500);
  small.HandleScrollCode(0xFF | (kScrollThumbPosition << 8), 501, true);
  small.HandleScrollCode(0xFF | (kScrollThumbPosition << 8), small.Vp().GetBar(Bar::Vertical).pos + 3,
                         true);
  small.HandleScrollCode(0xFF | (kScrollThumbPosition << 8), small.Vp().GetBar(Bar::Vertical).pos - 3,
                         true);
  EXPECT_EQ(small.sourceMoves, (std::vector<int32_t>{1, 4, -4}));
}

TEST_F(ScrollFixture, AStepOfLessThanARowMovesNothing) {
  EXPECT_TRUE(view.ScrollByAmount(0, 19, true));
  EXPECT_TRUE(view.sourceMoves.empty());
  EXPECT_TRUE(view.Vp().Invalidations().empty());
  EXPECT_TRUE(view.ScrollByAmount(0, -39, true));
  EXPECT_EQ(view.sourceMoves, std::vector<int32_t>{-1});
  // No horizontal bar: a horizontal step is dropped.
  EXPECT_FALSE(view.ScrollByAmount(25, 0, true));
}

TEST_F(ScrollFixture, AShortMoveScrollsThePixelsAndRepaintsOnlyWhatChanged) {
  view.active = 3;
  view.top = 100;
  view.SyncVerticalBar(100, 1000);
  view.RefreshRows(3, 0);  // row 3 shows the highlight
  view.Vp().UpdateNow();
  view.Vp().ClearLog();
  view.drawn.clear();
  view.Vp().ClickBar(Bar::Vertical, kScrollLineDown);
  // The pixels move up a row; the active row and the row that showed the highlight (3, now
  // at 2 after the move) are repainted, with the uncovered strip at the bottom.
  EXPECT_EQ(view.Vp().Scrolls(), (std::vector<Point>{{0, -20}}));
  EXPECT_EQ(view.Vp().Invalidations(),
            (std::vector<Inv>{{{0, 60, 1280, 80}, false}, {{0, 40, 1280, 60}, false}}));
  ASSERT_EQ(view.Vp().Paints().size(), 1u);
  // The rows painted: the old highlight's row 2, the active row 3 and the new rows 9, 10 at
  // the bottom (the clip box runs from row 2 to the bottom).
  EXPECT_EQ(view.drawn.front(), (ListRowView::Drawn{2, 40, false}));
  EXPECT_EQ(view.LastPaintedActiveRow(), 3);
}

TEST_F(ScrollFixture, AMoveOfAWindowfulOrAnEndRepaintsTheWholeWindowOnce) {
  view.top = 100;
  struct Case {
    int32_t step;
  } cases[] = {{10}, {-10}, {25}, {kScrollToEnd}, {kScrollToStart}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    view.top = 100;
    view.Vp().ClearLog();
    view.ApplyScroll(0, IsScrollSentinel(c.step) ? c.step : c.step * 20);
    EXPECT_TRUE(view.Vp().Scrolls().empty());
    EXPECT_EQ(view.Vp().Invalidations(), (std::vector<Inv>{{Rect{0, 0, 283, 217}, false}}));
  }
}

TEST_F(ScrollFixture, RefreshRowsRemovesTheOldHighlight) {
  view.active = 4;
  view.RefreshRows(4, 0);  // the last painted active row was 0
  EXPECT_EQ(view.Vp().Invalidations(),
            (std::vector<Inv>{{{0, 80, 1280, 100}, false}, {{0, 0, 1280, 20}, false}}));
  view.Vp().ClearLog();
  view.RefreshRows(4, 0);
  EXPECT_EQ(view.Vp().Invalidations(), (std::vector<Inv>{{{0, 80, 1280, 100}, false}}));
}

TEST_F(ScrollFixture, TheWheelScrollsItsLinesAPageAtMostDownwardAndNotWithShiftOrCtrl) {
  struct Case {
    int lines;
    int32_t delta;
    uint32_t mods;
    bool handled;
    std::vector<int32_t> moves;
  } cases[] = {
      {3, -120, kNoMods, true, {3}},
      {3, 120, kNoMods, true, {-3}},
      {kWheelScrollsPage, -120, kNoMods, true, {1}},  // one line, not a page
      {kWheelScrollsPage, 120, kNoMods, true, {-1}},
      {20, -120, kNoMods, true, {9}},     // cut to a page
      {20, 120, kNoMods, true, {-20}},    // upward: not cut
      {3, -120, kShift, false, {}},
      {3, -120, kCtrl, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " " << c.delta << " " << c.mods);
    desktop.settings.wheelLines = c.lines;
    view.top = 100;
    view.sourceMoves.clear();
    EXPECT_EQ(view.Vp().Wheel(c.delta, c.mods), c.handled);
    EXPECT_EQ(view.sourceMoves, c.moves);
  }
}

TEST(RowViewWheel, WithoutAVerticalBarTheWheelIsLeftAlone) {
  HeadlessDesktop desktop;
  ListRowView view(desktop, 5, 20, 200);
  view.Vp().Resize({300, 217});
  view.sourceMoves.clear();
  EXPECT_FALSE(view.Vp().Wheel(-120));
  EXPECT_TRUE(view.sourceMoves.empty());
}

TEST_F(ScrollFixture, TabMovesTheActiveRowShiftTabUpCtrlTabNothing) {
  EXPECT_TRUE(view.Vp().KeyDown(Key::Tab));
  EXPECT_TRUE(view.Vp().KeyDown(Key::Tab, kShift));
  EXPECT_FALSE(view.Vp().KeyDown(Key::Tab, kCtrl));
  EXPECT_FALSE(view.Vp().KeyDown(Key::Tab, kCtrl | kShift));
  EXPECT_FALSE(view.Vp().KeyDown(Key::Down));  // left to the concrete view
  EXPECT_EQ(view.moves, (std::vector<ListRowView::Move>{{1, false}, {-1, false}}));
}

TEST_F(ScrollFixture, PaintingDrawsOnlyTheRowsOfTheClipBox) {
  view.active = 5;
  view.Vp().Invalidate({10, 45, 50, 61}, false);  // rows 2 and 3
  view.Vp().UpdateNow();
  EXPECT_EQ(view.drawn, (std::vector<ListRowView::Drawn>{{2, 40, false}, {3, 60, false}}));
  view.drawn.clear();
  view.Vp().PaintAll();
  ASSERT_EQ(view.drawn.size(), 11u);  // rows 0 to 10, the last one partly visible
  EXPECT_EQ(view.drawn[5], (ListRowView::Drawn{5, 100, true}));
  EXPECT_EQ(std::count_if(view.drawn.begin(), view.drawn.end(),
                          [](const auto& d) { return d.highlighted; }),
            1);
}

TEST(RowViewPaint, NothingIsDrawnWithoutRowsAndTheBackgroundIsErasedOnlyOutsideThem) {
  HeadlessDesktop desktop;
  ListRowView empty(desktop, 0, 20, 200);
  empty.Vp().Resize({300, 217});
  empty.Vp().PaintAll();
  EXPECT_TRUE(empty.drawn.empty());

  ListRowView view(desktop, 3, 20, 200);  // 200 x 60 of content
  view.Vp().Resize({300, 217});
  view.Vp().ClearLog();
  view.Vp().InvalidateAll(true);
  view.Vp().UpdateNow();
  ASSERT_EQ(view.Vp().Paints().size(), 1u);
  const std::vector<DrawOp>& ops = view.Vp().Paints()[0].ops;
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[0].rect, (Rect{200, 0, 300, 217}));  // right of the content
  EXPECT_EQ(ops[0].color, Rgb(255, 255, 255));
  EXPECT_EQ(ops[1].rect, (Rect{0, 60, 200, 217}));   // below it
}

TEST(RowViewHorizontal, AHorizontalMoveRepaintsAllAndTellsTheViewItsPosition) {
  HeadlessDesktop desktop;
  ListRowView view(desktop, 1000, 20, 1000);
  view.Vp().Resize({300, 217});
  ASSERT_TRUE(view.Vp().IsBarShown(Bar::Horizontal));
  EXPECT_EQ(view.LineSize().cx, 50);   // total width / 20
  EXPECT_EQ(view.PageSize().cx, 200);  // total width / 5
  view.Vp().ClearLog();
  view.Vp().ClickBar(Bar::Horizontal, kScrollLineDown);
  EXPECT_EQ(view.HorzPos(), 50);
  EXPECT_EQ(view.Vp().Invalidations(), (std::vector<Inv>{{{0, 0, 283, 200}, false}}));
  ASSERT_EQ(view.Vp().Posted().size(), 1u);
  EXPECT_EQ(view.Vp().Posted()[0], (Message{CRowVwDb::kMsgHorzPosChanged, 50, 0}));
  // The paint's origin follows the horizontal position only.
  ASSERT_EQ(view.Vp().Paints().size(), 1u);
  const DrawOp& first = view.Vp().Paints()[0].ops.at(0);
  EXPECT_EQ(first.rect, (Rect{-50, 0, 950, 20}));
  // Dragging the thumb scrolls live; the ends are the sentinels.
  view.Vp().DragThumb(Bar::Horizontal, 300);
  EXPECT_EQ(view.HorzPos(), 300);
  view.Vp().ClickBar(Bar::Horizontal, kScrollBottom);
  EXPECT_EQ(view.HorzPos(), 1000 - 283);
  // A wider window that still scrolls: the position past the new limit moves back to it, and
  // the view is told.
  view.Vp().ClearLog();
  view.Vp().Resize({500, 217});
  ASSERT_TRUE(view.Vp().IsBarShown(Bar::Horizontal));
  EXPECT_EQ(view.HorzPos(), 1000 - 483);
  ASSERT_FALSE(view.Vp().Posted().empty());
  EXPECT_EQ(view.Vp().Posted().back(), (Message{CRowVwDb::kMsgHorzPosChanged, 1000 - 483, 0}));
  // Wider than the content: back at the left edge.
  view.Vp().Resize({1200, 217});
  EXPECT_FALSE(view.Vp().IsBarShown(Bar::Horizontal));
  EXPECT_EQ(view.HorzPos(), 0);
}

TEST(RowViewLayout, TheWindowRectangleHasRoomForTheBarsTheExtentsNeed) {
  HeadlessDesktop desktop;
  ListRowView view(desktop, 1000, 20, 1000);
  view.Vp().Resize({300, 217});
  EXPECT_EQ(view.CalcWindowRect({0, 0, 300, 200}), (Rect{0, 0, 317, 217}));
  ListRowView small(desktop, 2, 20, 100);
  small.Vp().Resize({300, 217});
  EXPECT_EQ(small.CalcWindowRect({0, 0, 300, 200}), (Rect{0, 0, 300, 200}));
}

TEST(RowViewRows, RowsInRectCountsTouchedOrWholeRows) {
  HeadlessDesktop desktop;
  ListRowView view(desktop, 100, 20, 100);
  view.Vp().Resize({300, 217});
  int32_t first = -1, last = -1;
  view.RowsInRect({0, 25, 1, 26}, &first, &last, true);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  view.RowsInRect({0, 10, 100, 70}, &first, &last, false);
  EXPECT_EQ(first, 1);  // (10 + 19) / 20
  EXPECT_EQ(last, 2);   // (70 - 19) / 20
  view.RowsInRect({0, 10, 100, 70}, &first, &last, true);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
}

TEST(RowViewMulDiv, RoundsOnSixtyFourBits) {
  EXPECT_EQ(MulDiv(217, 1000, 200000), 1);   // 1.085
  EXPECT_EQ(MulDiv(300, 1000, 200000), 2);   // 1.5 rounds up
  EXPECT_EQ(MulDiv(-3, 1000, 2000), -2);     // -1.5 rounds away from zero
  EXPECT_EQ(MulDiv(2000000000, 1000, 2000000000), 1000);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
}  // namespace kx::clist
