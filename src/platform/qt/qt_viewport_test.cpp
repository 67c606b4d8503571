/*
 * Checks the viewport against real Qt events and scroll bars, with a recording handler in the
 * place of the view. Tests either call the viewport as a view would and look at the Qt widgets, or
 * act on the widgets as a user would and look at the recorded calls. The recorder never moves a
 * bar in reply, so after a request the thumb must be back where the test had put it. Some tests
 * clear the records first, because showing the window already causes size and paint calls.
 */
#include "qt_viewport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace kx {
namespace {

// Keeps the arguments of each call in order. Returning true says that the wheel or key was used,
// and the 5 from OnMessage lets a test see that Send passes the result back.
struct Recorder : ViewportHandler {
  void OnPaint(Canvas& canvas) override {
    clips.push_back(canvas.ClipBox());
    canvas.FillRect(canvas.ClipBox(), 0xFFFFFF);
  }
  void OnSize(Size s) override { sizes.push_back(s); }
  void OnScroll(Bar bar, ScrollCode code, int32_t pos) override {
    scrolls.push_back({bar, code, pos});
  }
  bool OnWheel(int32_t delta, uint32_t mods, Point) override {
    wheels.push_back({delta, int(mods)});
    return true;
  }
  bool OnChar(unsigned char ch, uint32_t) override {
    chars += char(ch);
    return true;
  }
  bool OnKeyDown(Key key, uint32_t mods) override {
    keys.push_back({int(key), int(mods)});
    return true;
  }
  LResult OnMessage(const Message& m) override {
    messages.push_back(m);
    return 5;
  }
  struct ScrollCall {
    Bar bar;
    ScrollCode code;
    int32_t pos;
    bool operator==(const ScrollCall&) const = default;
  };
  std::vector<Rect> clips;
  std::vector<Size> sizes;
  std::vector<ScrollCall> scrolls;
  std::vector<std::pair<int, int>> wheels, keys;
  std::vector<Message> messages;
  std::string chars;
};

class QtViewportTest : public ::testing::Test {
 protected:
  QtViewportTest() : vp(nullptr, view, nullptr) {
    vp.Area()->resize(300, 200);
    vp.Area()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(vp.Area()));
  }
  // Must exist before the viewport and outlive it, since the viewport keeps a reference to it.
  Recorder view;
  QtViewport vp;
};

TEST_F(QtViewportTest, ScrollBarsCarry32BitRangesAndPositions) {
  vp.ShowBar(Bar::Vertical, true);
  vp.SetBarRange(Bar::Vertical, 0, INT_MAX - 1, 1000);
  vp.SetBarPos(Bar::Vertical, 2000000000);
  ScrollBarInfo b = vp.GetBar(Bar::Vertical);
  EXPECT_EQ(b.max, INT_MAX - 1);
  EXPECT_EQ(b.page, 1000);
  EXPECT_EQ(b.pos, 2000000000);
  EXPECT_EQ(b.trackPos, 2000000000);
  QScrollBar* q = vp.Area()->verticalScrollBar();
  EXPECT_EQ(q->maximum(), INT_MAX - 1000);  // Qt's range ends at the scroll limit
  EXPECT_EQ(q->value(), 2000000000);
  // The last position is max - page + 1, here INT_MAX - 1 - 1000 + 1, so a request for INT_MAX
  // stops at INT_MAX - 1000.
  vp.SetBarPos(Bar::Vertical, INT_MAX);
  EXPECT_EQ(vp.GetBar(Bar::Vertical).pos, INT_MAX - 1000);
}

TEST_F(QtViewportTest, ShowingABarTakesRoomFromTheClientArea) {
  ASSERT_EQ(vp.ClientSize(), (Size{300, 200}));
  // Drops the sizes reported while the window was being shown, so that just one is expected below.
  view.sizes.clear();
  vp.ShowBar(Bar::Vertical, true);
  QApplication::processEvents();
  const int32_t bar = vp.BarThickness(Bar::Vertical);
  EXPECT_GT(bar, 0);
  EXPECT_EQ(vp.ClientSize(), (Size{300 - bar, 200}));
  EXPECT_EQ(view.sizes, (std::vector<Size>{{300 - bar, 200}}));
  EXPECT_TRUE(vp.IsBarShown(Bar::Vertical));
}

TEST_F(QtViewportTest, ABarRequestReachesTheViewAndTheThumbStaysWhereTheViewPutsIt) {
  vp.ShowBar(Bar::Vertical, true);
  vp.SetBarRange(Bar::Vertical, 0, 1000, 100);
  vp.SetBarPos(Bar::Vertical, 300);
  // Triggers the same action as a click in the bar below the thumb. The position in the report is
  // 0 because a page request carries none.
  vp.Area()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view.scrolls,
            (std::vector<Recorder::ScrollCall>{{Bar::Vertical, kScrollPageDown, 0}}));
  EXPECT_EQ(vp.Area()->verticalScrollBar()->value(), 300);
  EXPECT_EQ(vp.GetBar(Bar::Vertical).pos, 300);
}

TEST_F(QtViewportTest, ADraggedThumbReportsItsTrackPositionAndReturnsToTheView) {
  vp.ShowBar(Bar::Vertical, true);
  vp.SetBarRange(Bar::Vertical, 0, 1000, 100);
  vp.SetBarPos(Bar::Vertical, 300);
  QScrollBar* q = vp.Area()->verticalScrollBar();
  std::vector<int32_t> tracked;
  q->setSliderDown(true);  // the user holds the thumb
  q->setSliderPosition(600);
  // Read while the thumb is held: after the release the track position equals the view's position
  // again.
  tracked.push_back(vp.GetBar(Bar::Vertical).trackPos);
  EXPECT_EQ(vp.GetBar(Bar::Vertical).pos, 300);
  // Letting go yields two reports, the final position and then the end of scrolling.
  q->setSliderDown(false);  // and lets go there
  EXPECT_EQ(tracked, (std::vector<int32_t>{600}));
  EXPECT_EQ(view.scrolls, (std::vector<Recorder::ScrollCall>{
                             {Bar::Vertical, kScrollThumbTrack, 600},
                             {Bar::Vertical, kScrollThumbPosition, 600},
                             {Bar::Vertical, kScrollEnd, 0}}));
  EXPECT_EQ(q->value(), 300);  // the view did not move it
}

TEST_F(QtViewportTest, AValueTheBarTakesByItselfReachesTheViewAsADroppedThumb) {
  vp.ShowBar(Bar::Vertical, true);
  vp.SetBarRange(Bar::Vertical, 0, 1000, 100);
  vp.SetBarPos(Bar::Vertical, 300);
  QScrollBar* q = vp.Area()->verticalScrollBar();
  // No slider is held and no action is triggered, so only valueChanged tells the viewport about
  // this.
  q->setValue(600);  // what the bar's own "Scroll here" does
  EXPECT_EQ(view.scrolls, (std::vector<Recorder::ScrollCall>{
                             {Bar::Vertical, kScrollThumbPosition, 600},
                             {Bar::Vertical, kScrollEnd, 0}}));
  EXPECT_EQ(q->value(), 300);  // the view did not move it
  EXPECT_EQ(vp.GetBar(Bar::Vertical).pos, 300);
}

TEST_F(QtViewportTest, AWheelTurnReachesTheView) {
  QWidget* target = vp.Area()->viewport();
  const QPointF at(50, 50);
  // The angle of -120 must arrive as it is, with its sign, together with the Ctrl key.
  QWheelEvent down(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &down);
  // Over a scroll bar too: the view decides, the bar does not scroll by itself.
  vp.ShowBar(Bar::Vertical, true);
  QScrollBar* bar = vp.Area()->verticalScrollBar();
  QWheelEvent up(QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 240),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Sent to the bar itself, to go through the area's event filter. The empty scroll list below
  // shows that the bar did not act on it.
  QApplication::sendEvent(bar, &up);
  EXPECT_EQ(view.wheels, (std::vector<std::pair<int, int>>{{-120, int(kCtrl)}, {240, 0}}));
  EXPECT_TRUE(view.scrolls.empty());
}

TEST_F(QtViewportTest, TabAndShiftTabAreKeysOfTheView) {
  vp.SetFocus();
  QTest::keyClick(vp.Area(), Qt::Key_Tab);
  // Qt has a key of its own for Shift+Tab; the view gets it as Tab with the Shift flag.
  QTest::keyClick(vp.Area(), Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(vp.Area(), Qt::Key_PageDown);
  EXPECT_EQ(view.keys, (std::vector<std::pair<int, int>>{
                           {int(Key::Tab), 0}, {int(Key::Tab), int(kShift)},
                           {int(Key::PageDown), 0}}));
}

TEST_F(QtViewportTest, TypedCharactersArriveInWindows1252) {
  vp.SetFocus();
  // "é", "t", the euro sign and a character that Windows-1252 lacks.
  for (QChar ch : QString::fromUtf8("\xC3\xA9t\xE2\x82\xAC\xE4\xB8\x80")) {
    // Each character comes in a press of its own, so the one that cannot be converted does not
    // take the others with it. The key code 0 leaves only the text to act on.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(vp.Area(), &press);
  }
  EXPECT_EQ(view.chars, "\xE9t\x80");
}

TEST_F(QtViewportTest, CtrlAndAltChangeWhatIsTyped) {
  struct Case {
    const char* text;  // UTF-8, as the keyboard reports it
    Qt::KeyboardModifiers mods;
    std::string typed;
  };
  // Enter with Alt still types, because codes below 0x20 pass unchanged, while Alt with a letter
  // and Ctrl with a digit type nothing.
  const Case cases[] = {
      {"A", Qt::ShiftModifier, "A"},
      {"a", Qt::ControlModifier, "\x01"},     // a letter's control code
      {"Z", Qt::ControlModifier | Qt::ShiftModifier, "\x1A"},
      {"\x01", Qt::ControlModifier, "\x01"},  // a platform that gives the code already
      {"1", Qt::ControlModifier, ""},
      {"f", Qt::AltModifier, ""},            // a menu key
      {"\r", Qt::AltModifier, "\r"},
      {"\xE2\x82\xAC", Qt::ControlModifier | Qt::AltModifier, "\x80"},  // AltGr
  };
  vp.SetFocus();
  for (const Case& c : cases) {
    view.chars.clear();
    QKeyEvent press(QEvent::KeyPress, 0, c.mods, QString::fromUtf8(c.text));
    QApplication::sendEvent(vp.Area(), &press);
    EXPECT_EQ(view.chars, c.typed) << c.text;
  }
}

TEST_F(QtViewportTest, UpdateNowPaintsTheInvalidatedPartBeforeReturning) {
  // Lets waiting paints finish first, so the single clip recorded below can only come from
  // UpdateNow.
  QApplication::processEvents();
  view.clips.clear();
  vp.Invalidate({0, 32, 300, 48}, false);
  vp.UpdateNow();
  ASSERT_EQ(view.clips.size(), 1u);
  EXPECT_EQ(view.clips[0], (Rect{0, 32, 300, 48}));
}

TEST_F(QtViewportTest, PostedMessagesArriveLaterSentOnesAtOnce) {
  vp.Post({0x8093, 40, 0});
  // Sent after the posted message but delivered before it: Send calls the handler directly, while
  // the posted one waits for the event loop.
  EXPECT_EQ(vp.Send({0x8010, 1, 0}), 5);
  ASSERT_EQ(view.messages.size(), 1u);
  QApplication::processEvents();
  EXPECT_EQ(view.messages, (std::vector<Message>{{0x8010, 1, 0}, {0x8093, 40, 0}}));
}

TEST(QtViewportLifetime, AViewportWhoseParentWentFirstDoesNothing) {
  Recorder view;
  auto* parent = new QWidget;
  QtViewport vp(parent, view, nullptr);
  // Deletes the scroll area too, as a child widget, while the viewport object lives on.
  delete parent;
  EXPECT_EQ(vp.Widget(), nullptr);
  // The range is still stored, but there is no bar left to apply it to; the calls after it return
  // without effect.
  vp.SetBarRange(Bar::Vertical, 0, 10, 1);
  vp.Invalidate({0, 0, 10, 10}, true);
  vp.UpdateNow();
  vp.Post({1, 0, 0});
  EXPECT_EQ(vp.ClientSize(), (Size{}));
}


}  // namespace
}  // namespace kx
