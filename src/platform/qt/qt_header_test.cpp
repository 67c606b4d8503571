/*
 * Runs a real header control in a shown window and checks what it tells its handler and what state
 * it keeps. The fixture inserts three items, and the tests then either send mouse events to the
 * viewport, as a user would, or call the header directly, as the program would. The handler writes
 * its calls down as text, so comparing one list checks what was reported, how often and in what
 * order.
 */
#include "qt_header.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

// Stands in for the program's side of the header. The colour 0x0000FF it fills with is read back
// from the image as qRgb(255, 0, 0), so red is the low byte.
struct Recorder : HeaderHandler {
  void OnItemClick(int index) override { events.push_back("click " + std::to_string(index)); }
  void OnItemResized(int index, int32_t width) override {
    events.push_back("resized " + std::to_string(index) + " " + std::to_string(width));
  }
  void OnItemMoved(int index, int pos) override {
    events.push_back("moved " + std::to_string(index) + " to " + std::to_string(pos));
  }
  void OnDrawItem(Canvas& canvas, int index, const Rect& r, bool) override {
    canvas.FillRect(r, 0x0000FF);
    events.push_back("draw " + std::to_string(index));
  }
  std::vector<std::string> events;
};

// Three items: number 60, name 120, phone 80.
class QtHeaderTest : public ::testing::Test {
 protected:
  // The widths put the items at x 0 to 60, 60 to 180 and 180 to 260; the mouse positions and
  // rectangles in the tests follow from these edges.
  QtHeaderTest() : header(nullptr, handler, nullptr) {
    header.InsertItem(0, {"Number", 60, HeaderAlign::Right});
    header.InsertItem(1, {"Nom \xE9tendu", 120});
    header.InsertItem(2, {"Phone", 80});
    header.View()->resize(400, 20);
    header.View()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(header.View()));
  }
  // Delivers the event before returning, so a test can check the handler between steps. `held` is
  // the set of buttons down after the event: Left on a press, none on its release, while a move
  // has no button of its own.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* target = header.View()->viewport();
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  // Declared before the header that is given it, so it is built first and destroyed last.
  Recorder handler;
  QtHeader header;
};

TEST_F(QtHeaderTest, KeepsItemsInWindows1252) {
  EXPECT_EQ(header.ItemCount(), 3);
  EXPECT_EQ(header.GetItem(1).title, "Nom \xE9tendu");
  EXPECT_EQ(header.GetItem(0).align, HeaderAlign::Right);
  EXPECT_EQ(header.ItemRect(1), (Rect{60, 0, 180, 20}));
}

TEST_F(QtHeaderTest, AClickReachesTheHandlerOnce) {
  QTest::mouseClick(header.View()->viewport(), Qt::LeftButton, {}, QPoint(120, 10));
  EXPECT_EQ(handler.events, (std::vector<std::string>{"click 1"}));
}

TEST_F(QtHeaderTest, AResizeReachesTheHandlerOnceWhenTheButtonIsLetGo) {
  const int edge = 59;  // the right edge of the first item
  Mouse(QEvent::MouseButtonPress, {edge, 10}, Qt::LeftButton, Qt::LeftButton);
  for (int x = edge + 5; x <= edge + 30; x += 5)
    Mouse(QEvent::MouseMove, {x, 10}, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(handler.events.empty());  // still dragging
  // The pointer went from 59 to 89, 30 pixels to the right, so the width of 60 becomes 90.
  Mouse(QEvent::MouseButtonRelease, {edge + 30, 10}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(handler.events, (std::vector<std::string>{"resized 0 90"}));
  EXPECT_EQ(header.ItemWidth(0), 90);
}

TEST_F(QtHeaderTest, ADragReachesTheHandlerOnceWhenTheItemIsDropped) {
  Mouse(QEvent::MouseButtonPress, {30, 10}, Qt::LeftButton, Qt::LeftButton);
  for (int x = 40; x <= 250; x += 10)
    Mouse(QEvent::MouseMove, {x, 10}, Qt::NoButton, Qt::LeftButton);
  // x 250 lies in the last item (180 to 260), so item 0 lands at position 2 and the other two move
  // up.
  Mouse(QEvent::MouseButtonRelease, {250, 10}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(handler.events, (std::vector<std::string>{"moved 0 to 2"}));
  EXPECT_EQ(header.Order(), (std::vector<int>{1, 2, 0}));
}

TEST_F(QtHeaderTest, ChangesMadeByTheProgramAreNotReported) {
  header.SetItemWidth(2, 40);
  ASSERT_TRUE(header.SetOrder({2, 0, 1}));
  EXPECT_EQ(header.Order(), (std::vector<int>{2, 0, 1}));
  // Item 2 comes first and is now 40 wide, so item 0 runs from 40 to 100.
  EXPECT_EQ(header.ItemRect(0), (Rect{40, 0, 100, 20}));
  // Item 0 is given twice and item 2 is missing, so the order is refused.
  EXPECT_FALSE(header.SetOrder({0, 0, 1}));
  EXPECT_TRUE(handler.events.empty());
}

TEST_F(QtHeaderTest, ALockedItemCannotBeResizedByTheUser) {
  header.SetItemLocked(0, true);
  EXPECT_TRUE(header.IsItemLocked(0));
  Mouse(QEvent::MouseButtonPress, {59, 10}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {80, 10}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {80, 10}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(header.ItemWidth(0), 60);
  // Other reports, such as a click, are allowed; rfind with position 0 matches only at the start
  // of the text.
  for (const std::string& e : handler.events) EXPECT_EQ(e.rfind("resized", 0), std::string::npos);
}

TEST_F(QtHeaderTest, ProgramDrawnItemsArePaintedByTheHandler) {
  header.SetItemProgramDrawn(2, true);
  QImage image(400, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  header.View()->render(&image);
  EXPECT_EQ(handler.events, (std::vector<std::string>{"draw 2"}));
  // x 220 is inside item 2, drawn by the handler; x 120 is inside item 1, which the header draws
  // itself.
  EXPECT_EQ(image.pixel(220, 10), qRgb(255, 0, 0));
  EXPECT_NE(image.pixel(120, 10), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace kx
