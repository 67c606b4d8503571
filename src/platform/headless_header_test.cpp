/*
 * Checks the headless header's column numbering, display order, user actions and painting. Every
 * test starts with the same three columns and a handler that logs its calls as text. Expected
 * rectangles follow from the column widths added up in display order, and the log shows which
 * operations notify the owner.
 */
#include "headless_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

// Logs each callback as one line, so a single comparison covers the calls, their arguments and
// their order.
class RecordingHeader : public HeaderHandler {
 public:
  void OnItemClick(int index) override { events.push_back("click " + std::to_string(index)); }
  void OnItemResized(int index, int32_t width) override {
    events.push_back("resized " + std::to_string(index) + " " + std::to_string(width));
  }
  void OnItemMoved(int index, int pos) override {
    events.push_back("moved " + std::to_string(index) + " to " + std::to_string(pos));
  }
  void OnDrawItem(Canvas& canvas, int index, const Rect& r, bool pressed) override {
    // The fill colour shows on the canvas whether the item was drawn as pressed.
    canvas.FillRect(r, pressed ? 0x808080 : 0xF0F0F0);
    events.push_back("draw " + std::to_string(index));
  }
  std::vector<std::string> events;
};

// Three columns: number 60, name 120, phone 80.
class HeadlessHeaderTest : public ::testing::Test {
 protected:
  HeadlessHeaderTest() : header(desk, nullptr, handler) {
    // The header starts at x = 10, yet item rectangles are measured from its own left edge, so the
    // offset does not appear in them.
    header.SetRect({10, 0, 3010, 18});
    header.InsertItem(0, {"Number", 60, HeaderAlign::Right});
    header.InsertItem(1, {"Name", 120});
    header.InsertItem(2, {"Phone", 80});
  }
  HeadlessDesktop desk;
  RecordingHeader handler;
  HeadlessHeader header;
};

TEST_F(HeadlessHeaderTest, ItemsArePlacedByTheDisplayOrder) {
  EXPECT_EQ(header.Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(header.ItemRect(1), (Rect{60, 0, 180, 18}));
  ASSERT_TRUE(header.SetOrder({2, 0, 1}));
  // The phone column, 80 wide, now comes first and pushes the number column to 80 through 140.
  EXPECT_EQ(header.ItemRect(0), (Rect{80, 0, 140, 18}));
  EXPECT_EQ(header.ItemRect(1), (Rect{140, 0, 260, 18}));
  header.SetItemWidth(2, 0);  // hidden
  // A width of 0 keeps the item in the order but takes no space, so the number column moves back
  // to 0.
  EXPECT_EQ(header.ItemRect(0), (Rect{0, 0, 60, 18}));
}

TEST_F(HeadlessHeaderTest, AnOrderMustNameEveryItemOnce) {
  // In turn: one item missing, one named twice, an index that does not exist, and one too many.
  for (const std::vector<int>& bad : {std::vector<int>{0, 1}, std::vector<int>{0, 1, 1},
                                      std::vector<int>{0, 1, 3}, std::vector<int>{0, 1, 2, 3}})
    EXPECT_FALSE(header.SetOrder(bad));
  EXPECT_EQ(header.Order(), (std::vector<int>{0, 1, 2}));
}

TEST_F(HeadlessHeaderTest, InsertingAndDeletingKeepTheOrderOfTheOthers) {
  ASSERT_TRUE(header.SetOrder({2, 0, 1}));
  EXPECT_EQ(header.InsertItem(1, {"Letters", 50}), 1);  // before the name
  // The phone column moved from index 2 to 3 and the name from 1 to 2; the new item stands
  // directly before the name.
  EXPECT_EQ(header.Order(), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(header.GetItem(2).title, "Name");
  EXPECT_TRUE(header.DeleteItem(0));
  // Removing the number column lowers the remaining indexes by one and leaves their sequence on
  // display unchanged.
  EXPECT_EQ(header.Order(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(header.GetItem(0).title, "Letters");
  // Three items remain, so the highest valid index is 2.
  EXPECT_FALSE(header.DeleteItem(3));
}

TEST_F(HeadlessHeaderTest, UserActionsReachTheHandlerOnceEach) {
  EXPECT_TRUE(header.UserClick(1));
  EXPECT_TRUE(header.UserResize(2, 95));
  EXPECT_TRUE(header.UserDrag(0, 2));
  EXPECT_FALSE(header.UserClick(5));
  // The refused click on item 5 is absent from the log.
  EXPECT_EQ(handler.events,
            (std::vector<std::string>{"click 1", "resized 2 95", "moved 0 to 2"}));
  EXPECT_EQ(header.ItemWidth(2), 95);
  // The dragged item ends at position 2, and the other two close up to its left.
  EXPECT_EQ(header.Order(), (std::vector<int>{1, 2, 0}));
}

TEST_F(HeadlessHeaderTest, ALockedItemCannotBeResizedByTheUser) {
  header.SetItemWidth(2, 0);
  header.SetItemLocked(2, true);
  EXPECT_FALSE(header.UserResize(2, 40));
  EXPECT_EQ(header.ItemWidth(2), 0);
  header.SetItemWidth(2, 40);  // the program still may
  EXPECT_EQ(header.ItemWidth(2), 40);
  // Neither the refused resize nor the program's own width changes notify the handler.
  EXPECT_TRUE(handler.events.empty());
}

TEST_F(HeadlessHeaderTest, PaintsTitlesAndLetsTheOwnerDrawItsItems) {
  header.SetItemProgramDrawn(1, true);
  header.SetFont(Font{"MS Sans Serif", 12});
  HeadlessCanvas canvas = header.Paint(1);
  // Only the program-drawn item reaches the handler; the other two are painted as titles.
  EXPECT_EQ(handler.events, (std::vector<std::string>{"draw 1"}));
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"Number", "Phone"}));
  std::vector<DrawOp> texts = canvas.OpsOf(DrawOp::Text);
  // "Number" has 6 characters counted as 6 wide each, so right alignment in a column of 60 starts
  // it at 24.
  EXPECT_EQ(texts[0].at.x, 60 - 6 * 6);  // right aligned
  EXPECT_EQ(texts[0].font.height, 12);
  std::vector<DrawOp> fills = canvas.OpsOf(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, (Rect{60, 0, 180, 18}));
  // Item 1 was passed to Paint as the pressed index.
  EXPECT_EQ(fills[0].color, 0x808080u);  // drawn pressed
}

}  // namespace
}  // namespace kx
