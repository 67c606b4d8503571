#include "headless_host_window.h"

#include <gtest/gtest.h>

#include "headless_message_box.h"
#include "headless_wait_cursor.h"

namespace kx {
namespace {

TEST(HeadlessHostWindow, HandlerReadsTheRecordAndMayCallBack) {
  HeadlessHostWindow w;
  struct Rec { int a, b; } rec{3, 4};
  std::vector<int> seen;
  w.SetReply(100, 1);  // a handler's reply wins
  w.OnMessage(100, [&](const Message& m) {
    // lParam carries the address of rec, which stays alive for the whole test.
    auto* r = reinterpret_cast<const Rec*>(m.lParam);
    seen.push_back(r->a + r->b);
    if (r->a == 3) w.Send({101, 0, 0});  // a host answering by calling back
    return LResult(9);
  });
  EXPECT_EQ(w.Send({100, 0, reinterpret_cast<LParam>(&rec)}), 9);
  EXPECT_EQ(seen, std::vector<int>{7});
  ASSERT_EQ(w.Sent().size(), 2u);
  // The outer message was recorded before its handler ran, so the nested one comes second.
  EXPECT_EQ(w.Sent()[1].id, 101u);
  w.OnMessage(100, nullptr);
  // Without the handler, the scripted reply counts again.
  EXPECT_EQ(w.Send({100, 0, 0}), 1);
}

TEST(HeadlessHostWindow, PostedMessagesWaitUntilDelivered) {
  HeadlessHostWindow w;
  int handled = 0;
  w.OnMessage(5, [&](const Message&) {
    if (++handled == 1) w.Post({5, 0, 0});  // posted while delivering: delivered too
    return LResult(0);
  });
  w.Post({5, 0, 0});
  EXPECT_EQ(handled, 0);
  // One post from the test and one from the handler's first run; the second run posts nothing, so
  // the loop ends.
  EXPECT_EQ(w.DeliverPosted(), 2);
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(w.DeliverPosted(), 0);
  EXPECT_EQ(w.Received(5).size(), 2u);
}

TEST(HeadlessMessageBox, ScriptedAnswersThenTheFirstButton) {
  HeadlessMessageBox b;
  b.Answer(kIdNo);
  EXPECT_EQ(b.Show("Delete?", "", kMbYesNo | kMbIconQuestion), kIdNo);
  // The single scripted answer is used up, so this box returns its first button, Yes.
  EXPECT_EQ(b.Show("Again?", "", kMbYesNoCancel), kIdYes);
  EXPECT_EQ(b.Show("Done", "List", kMbOkCancel), kIdOk);
  ASSERT_EQ(b.Boxes().size(), 3u);
  EXPECT_EQ(b.Boxes()[0].style, unsigned(kMbYesNo | kMbIconQuestion));
  EXPECT_EQ(b.Boxes()[2].caption, "List");
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{"Delete?", "Again?", "Done"}));
}

TEST(HeadlessWaitCursor, NestsAndCountsAppearances) {
  HeadlessWaitCursor c;
  {
    WaitCursorScope outer(&c);
    WaitCursorScope inner(&c);
    EXPECT_EQ(c.Depth(), 2);
  }
  EXPECT_FALSE(c.Showing());
  { WaitCursorScope again(&c); }
  // The two nested scopes count as one appearance and the later scope as another.
  EXPECT_EQ(c.Shown(), 2);
  c.End();
  // An End without a Begin is counted separately and does not take the depth below 0.
  EXPECT_EQ(c.UnmatchedEnds(), 1);
  EXPECT_EQ(c.Depth(), 0);
  WaitCursorScope none(nullptr);  // no cursor: nothing happens
}

}  // namespace
}  // namespace kx
