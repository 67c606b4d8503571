/*
 * Drives the viewport as a user and as a view would, and checks what reaches the handler and what
 * is left to paint. The recording view turns each call into a short text, so one comparison covers
 * both order and arguments. Its optional hooks run inside the callbacks, which lets tests look at
 * the viewport, or call it, while it is still busy.
 */
#include "headless_viewport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace {

// Writes down every call, and paints one text per 16-pixel row in the clip box.
class RecordingView : public ViewportHandler {
 public:
  void OnPaint(Canvas& canvas) override {
    events.push_back("paint");
    const Rect clip = canvas.ClipBox();
    // Starts at the row holding the clip's top edge and stops before its bottom: a clip from 32 to
    // 80 gives rows 2, 3 and 4.
    for (int row = clip.top / 16; row * 16 < clip.bottom; ++row)
      canvas.TextOut({0, row * 16}, "row " + std::to_string(row));
  }
  void OnEraseBackground(Canvas&) override { events.push_back("erase"); }
  void OnSize(Size s) override {
    events.push_back("size " + std::to_string(s.cx) + "x" + std::to_string(s.cy));
    if (onSize) onSize();
  }
  void OnScroll(Bar bar, ScrollCode code, int32_t pos) override {
    events.push_back(std::string(bar == Bar::Vertical ? "v" : "h") + " " + std::to_string(code) +
                     " " + std::to_string(pos));
    if (onScroll) onScroll(code, pos);
  }
  bool OnWheel(int32_t delta, uint32_t mods, Point) override {
    events.push_back("wheel " + std::to_string(delta) + " " + std::to_string(mods));
    // Wheel turns with a modifier are refused, so a test can see the answer passed back.
    return mods == kNoMods;
  }
  bool OnKeyDown(Key key, uint32_t mods) override {
    events.push_back("key " + std::to_string(int(key)) + " " + std::to_string(mods));
    return true;
  }
  bool OnChar(unsigned char ch, uint32_t) override {
    events.push_back(std::string("char ") + char(ch));
    return true;
  }
  void OnMouseDown(MouseButton, Point p, uint32_t) override {
    events.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnMouseUp(MouseButton, Point, uint32_t) override { events.push_back("up"); }
  void OnDoubleClick(MouseButton, Point, uint32_t) override { events.push_back("double"); }
  LResult OnMessage(const Message& m) override {
    events.push_back("message " + std::to_string(m.id) + " " + std::to_string(m.wParam));
    if (onMessage) onMessage(m);
    // A fixed non-zero reply that shows Send returns the handler's own result.
    return 7;
  }

  std::vector<std::string> events;
  std::function<void()> onSize;
  std::function<void(ScrollCode, int32_t)> onScroll;
  std::function<void(const Message&)> onMessage;
};

class HeadlessViewportTest : public ::testing::Test {
 protected:
  HeadlessViewportTest() : vp(desk, nullptr, view) {}
  HeadlessDesktop desk;
  RecordingView view;
  // Declared last because it is built with references to the other two, and members are
  // constructed in the order of declaration.
  HeadlessViewport vp;
};

TEST_F(HeadlessViewportTest, ShowingABarShrinksTheClientAreaAtOnce) {
  vp.Resize({400, 300});
  EXPECT_EQ(vp.ClientSize(), (Size{400, 300}));
  // A view that re-lays itself out on every size, as row views do, sees the bar take room
  // while it is still inside its ShowBar call.
  std::vector<Size> seen;
  view.onSize = [&] { seen.push_back(vp.ClientSize()); };
  vp.ShowBar(Bar::Vertical, true);
  vp.ShowBar(Bar::Vertical, true);  // already shown: no size event
  vp.ShowBar(Bar::Horizontal, true);
  // Each bar takes 17 pixels: 400 - 17 = 383 wide, then 300 - 17 = 283 high. The hook was set
  // after the resize, so that size is not in the list.
  EXPECT_EQ(seen, (std::vector<Size>{{383, 300}, {383, 283}}));
  vp.ShowBar(Bar::Vertical, false);
  EXPECT_EQ(vp.ClientSize(), (Size{400, 283}));
  // One resize, two bars shown and one hidden; the repeated ShowBar does not count.
  EXPECT_EQ(vp.SizeEvents(), 4);
}

struct BarCase {
  int32_t min, max, page, pos;
  // The limit is the last position that still fills a page: for 0 to 1000 with a page of 50, 1000
  // - 50 + 1 = 951.
  int32_t limit, keptPos;
};

class HeadlessBarRange : public ::testing::TestWithParam<BarCase> {};

TEST_P(HeadlessBarRange, KeepsThePositionWithinTheScrollLimit) {
  const BarCase& c = GetParam();
  HeadlessDesktop desk;
  RecordingView view;
  HeadlessViewport vp(desk, nullptr, view);
  // The range goes first, since SetBarPos clamps to the range in force.
  vp.SetBarRange(Bar::Vertical, c.min, c.max, c.page);
  vp.SetBarPos(Bar::Vertical, c.pos);
  ScrollBarInfo b = vp.GetBar(Bar::Vertical);
  EXPECT_EQ(b.Limit(), c.limit);
  EXPECT_EQ(b.pos, c.keptPos);
  EXPECT_EQ(b.trackPos, c.keptPos);
}

// In the fourth case the page is cut from 500 to the 100 positions there are, which leaves 99 -
// 100 + 1 = 0 as the limit. The last case has one position more than 32 bits can count, so it
// would fail if the span were computed in int32_t.
INSTANTIATE_TEST_SUITE_P(
    All, HeadlessBarRange,
    ::testing::Values(BarCase{0, 1000, 50, 2000, 951, 951},
                      BarCase{0, 1000, 50, -5, 951, 0},
                      BarCase{0, 998, 0, 998, 998, 998},       // no page: the maximum
                      BarCase{0, 99, 500, 10, 0, 0},           // page beyond the range
                      // 32-bit ranges: nothing is cut to 16 bits
                      BarCase{0, INT_MAX - 1, 1000, 2000000000, INT_MAX - 1000, 2000000000},
                      BarCase{0, INT_MAX, 1, INT_MAX, INT_MAX, INT_MAX}));

TEST_F(HeadlessViewportTest, SettingARangeLaterPullsThePositionIn) {
  vp.SetBarRange(Bar::Horizontal, 0, 1999, 400);
  vp.SetBarPos(Bar::Horizontal, 1600);
  // The limit drops from 1999 - 400 + 1 = 1600 to 999 - 400 + 1 = 600, and the position follows
  // without a SetBarPos.
  vp.SetBarRange(Bar::Horizontal, 0, 999, 400);
  EXPECT_EQ(vp.GetBar(Bar::Horizontal).pos, 600);
}

TEST_F(HeadlessViewportTest, TheThumbMovesOnlyWhereTheViewPutsIt) {
  vp.SetBarRange(Bar::Vertical, 0, 1000, 100);
  vp.SetBarPos(Bar::Vertical, 200);
  std::vector<int32_t> trackSeen;
  // Reading the bar inside the callback proves that trackPos is updated before the handler hears
  // of the drag.
  view.onScroll = [&](ScrollCode code, int32_t) {
    if (code == kScrollThumbTrack) trackSeen.push_back(vp.GetBar(Bar::Vertical).trackPos);
  };
  vp.DragThumb(Bar::Vertical, 450);
  vp.DragThumb(Bar::Vertical, 5000);  // dragged past the end: held at the limit
  // The limit is 1000 - 100 + 1 = 901.
  EXPECT_EQ(trackSeen, (std::vector<int32_t>{450, 901}));
  EXPECT_EQ(vp.GetBar(Bar::Vertical).pos, 200);  // the view did not move it
  vp.DropThumb(Bar::Vertical);
  // The codes are 5 for tracking, 4 for the drop and 8 for the end of scrolling.
  EXPECT_EQ(view.events, (std::vector<std::string>{"v 5 450", "v 5 901", "v 4 901", "v 8 0"}));
  // The view ignored the drop, so the thumb falls back to the position it last set.
  EXPECT_EQ(vp.GetBar(Bar::Vertical).trackPos, 200);
}

TEST_F(HeadlessViewportTest, ABarClickIsARequestAndThenTheEndOfScrolling) {
  vp.ClickBar(Bar::Horizontal, kScrollPageDown);
  EXPECT_EQ(view.events, (std::vector<std::string>{"h 3 0", "h 8 0"}));
}

TEST_F(HeadlessViewportTest, PaintsThePendingPartOnceWithEraseFirst) {
  vp.Resize({200, 160});
  vp.UpdateNow();  // the first showing of the window
  // The view keeps its own events, so they are cleared separately from the viewport's log.
  vp.ClearLog();
  view.events.clear();
  vp.UpdateNow();  // nothing waits: no paint
  EXPECT_TRUE(vp.Paints().empty());

  vp.Invalidate({0, 32, 200, 48}, false);
  vp.Invalidate({0, 64, 200, 80}, true);
  vp.UpdateNow();
  ASSERT_EQ(vp.Paints().size(), 1u);
  // The clip is the box around both strips, and a single erase request makes the whole paint
  // erase.
  EXPECT_EQ(vp.Paints()[0].clip, (Rect{0, 32, 200, 80}));
  EXPECT_TRUE(vp.Paints()[0].erased);
  EXPECT_EQ(view.events, (std::vector<std::string>{"erase", "paint"}));
  std::vector<std::string> texts;
  for (const DrawOp& op : vp.Paints()[0].ops) texts.push_back(op.text);
  // Row 3, from 48 to 64, was not invalidated but lies between the strips, so it is drawn too.
  EXPECT_EQ(texts, (std::vector<std::string>{"row 2", "row 3", "row 4"}));
  EXPECT_EQ(vp.Invalidations(), (std::vector<HeadlessViewport::Invalidation>{
                                    {{0, 32, 200, 48}, false}, {{0, 64, 200, 80}, true}}));
  EXPECT_TRUE(vp.Pending().IsEmpty());
}

TEST_F(HeadlessViewportTest, ScrollingContentsLeavesOnlyTheUncoveredStripToPaint) {
  vp.Resize({200, 160});
  vp.UpdateNow();
  vp.Invalidate({0, 48, 200, 64}, false);  // row 3 waits, and moves up with the pixels
  vp.ScrollContents(0, -32);               // two rows up
  // Added after the scroll, so it stays where it is.
  vp.Invalidate({0, 0, 200, 16}, false);
  EXPECT_EQ(vp.Scrolls(), (std::vector<Point>{{0, -32}}));
  // The waiting row moves from 48 to 16, and the scroll uncovers the bottom 32 pixels, from 160 -
  // 32 = 128. The comparison also fixes the order of the rectangles.
  EXPECT_EQ(vp.Pending().Rects(),
            (std::vector<Rect>{{0, 16, 200, 32}, {0, 128, 200, 160}, {0, 0, 200, 16}}));
}

TEST_F(HeadlessViewportTest, GrowingTheWindowPaintsTheNewPart) {
  vp.Resize({200, 160});
  vp.UpdateNow();
  vp.ClearLog();
  vp.Resize({200, 200});
  vp.UpdateNow();
  ASSERT_EQ(vp.Paints().size(), 1u);
  // Only the strip below the old bottom edge is painted, over the full width.
  EXPECT_EQ(vp.Paints()[0].clip, (Rect{0, 160, 200, 200}));
}

TEST_F(HeadlessViewportTest, PostedMessagesWaitAndArriveInOrder) {
  vp.Post({0x8093, 40, 0});
  view.onMessage = [&](const Message& m) {
    if (m.id == 0x8093) vp.Post({0x8011, 3, 0});  // posted while delivering
  };
  EXPECT_TRUE(view.events.empty());
  // Send skips the queue, so this message is seen before the one posted earlier.
  EXPECT_EQ(vp.Send({0x8010, 1, 0}), 7);
  // The count includes the message posted during delivery.
  EXPECT_EQ(vp.DeliverPosted(), 2);
  // The ids appear in decimal: 0x8010 is 32784, 0x8093 is 32915 and 0x8011 is 32785.
  EXPECT_EQ(view.events, (std::vector<std::string>{"message 32784 1", "message 32915 40",
                                                   "message 32785 3"}));
  EXPECT_TRUE(vp.Posted().empty());
}

TEST_F(HeadlessViewportTest, UserInputReachesTheHandler) {
  EXPECT_TRUE(vp.KeyDown(Key::Tab, kShift));
  EXPECT_TRUE(vp.Char('G'));
  EXPECT_TRUE(vp.Wheel(-120));
  EXPECT_FALSE(vp.Wheel(120, kCtrl));  // the view leaves it
  vp.DoubleClick({5, 20});
  // Tab is logged as 9, Shift as 1 and Ctrl as 2. The double click gives four calls, with "double"
  // standing for the second press.
  EXPECT_EQ(view.events,
            (std::vector<std::string>{"key 9 1", "char G", "wheel -120 0", "wheel 120 2",
                                      "down 5,20", "up", "double", "up"}));
}

}  // namespace
}  // namespace kx
