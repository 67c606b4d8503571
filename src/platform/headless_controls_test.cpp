/*
 * Checks the headless controls, the desktop's window and focus tracking, and the message window's
 * record. The control tests share a desktop with two known image sizes and one recorder that
 * serves as the handler for all of them. Each test drives a control through its User methods, then
 * compares the control's state and the recorder's event list, whose order matters.
 */
#include "headless_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_message_window.h"

namespace kx {
namespace {

ToolButton Button(int command, int image, int32_t minWidth = 0, int secondImage = 0) {
  ToolButton b;
  b.command = command;
  b.image = image;
  b.minWidth = minWidth;
  b.secondImage = secondImage;
  return b;
}

// One handler for three kinds of control. Callbacks append a line to events, so a test can check
// what was called and in which order; OnPaintExtra instead leaves its trace on the canvas.
struct Recorder : ToolBarHandler, DropDownHandler, EditHandler {
  void OnCommand(int command) override { events.push_back("command " + std::to_string(command)); }
  void OnPaintExtra(Canvas& canvas, const Rect& client) override {
    canvas.TextOut({client.right - 40, 0}, "2024");
  }
  void OnOpening() override {
    events.push_back("opening");
    // With refill set, the list is rebuilt while it opens, as an owner with changing entries would
    // do. Clear also drops the old selection.
    if (refill) {
      refill->Clear();
      refill->AddEntry("All clients");
      refill->AddEntry("Unpaid");
    }
  }
  void OnClosed() override { events.push_back("closed"); }
  void OnChosen(int index) override { events.push_back("chosen " + std::to_string(index)); }
  void OnReturn() override { events.push_back("return"); }
  void OnChanged() override { events.push_back("changed"); }
  std::vector<std::string> events;
  // Not owned; the test points it at its own drop-down, and null means no refilling.
  DropDown* refill = nullptr;
};

class HeadlessControlsTest : public ::testing::Test {
 protected:
  HeadlessControlsTest() { desk.images = {{734, {24, 24}}, {714, {16, 16}}}; }
  HeadlessDesktop desk;
  Recorder rec;
};

TEST_F(HeadlessControlsTest, ToolBarLaysOutButtonsAndSpacesLeftToRight) {
  HeadlessToolBar bar(desk, nullptr, rec);
  // Set before adding items, because each slot takes its height of 36 from the bar at that time.
  bar.SetRect({0, 0, 1000, 36});
  EXPECT_EQ(bar.AddButton(Button(34776, 734)), 0);                   // as wide as its image
  EXPECT_EQ(bar.AddSpace(128), (Rect{24, 0, 152, 36}));
  // The image is 16 wide, so the minimum of 32 wins and the next item starts at 152 + 32 = 184.
  EXPECT_EQ(bar.AddButton(Button(32902, 714, 32)), 152);  // at least 32
  EXPECT_EQ(bar.AddButton(Button(605, 999)), 184);         // unknown image: 0 wide
  // The unknown image added no width, so the right edge stays at 184.
  EXPECT_EQ(bar.ItemsRight(), 184);
}

TEST_F(HeadlessControlsTest, ToolBarClicksReachTheOwnerUnlessDisabled) {
  HeadlessToolBar bar(desk, nullptr, rec);
  bar.AddButton(Button(33411, 734));
  bar.AddButton(Button(32902, 714, 32));
  EXPECT_TRUE(bar.UserClick(33411));
  bar.SetButtonState(32902, false, false);
  EXPECT_FALSE(bar.UserClick(32902));
  EXPECT_FALSE(bar.UserClick(1));
  // Neither the disabled button nor the absent command 1 left an event.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"command 33411"}));
}

TEST_F(HeadlessControlsTest, ToolBarPaintsItsBackgroundCheckedImagesAndTheOwnersPart) {
  desk.images[738] = {24, 24};
  HeadlessToolBar bar(desk, nullptr, rec);
  bar.SetRect({0, 0, 600, 36});
  bar.AddButton(Button(32854, 734, 0, 738));
  bar.SetButtonState(32854, true, true);
  bar.SetBackground(0xF8F8F8);
  HeadlessCanvas canvas = bar.Paint();
  // One fill, one button image and the owner's text, in that painting order.
  ASSERT_EQ(canvas.Ops().size(), 3u);
  EXPECT_EQ(canvas.Ops()[0].color, 0xF8F8F8u);
  EXPECT_EQ(canvas.Ops()[1].image, 738);
  EXPECT_EQ(canvas.Ops()[2].text, "2024");
  // The owner places its text 40 left of the client edge: 600 - 40 = 560.
  EXPECT_EQ(canvas.Ops()[2].at.x, 560);
  bar.SetBackground(std::nullopt);
  // Without its own colour the bar falls back to the system's button face.
  EXPECT_EQ(bar.Paint().Ops()[0].color, desk.settings.GetColor(SystemColor::ButtonFace));
}

TEST_F(HeadlessControlsTest, DropDownIsRefilledAsItOpensAndReportsTheChoice) {
  HeadlessDropDown box(desk, nullptr, rec);
  rec.refill = &box;
  box.AddEntry("Unpaid");
  box.Select(0);
  EXPECT_FALSE(box.UserChoose(1));  // not open
  box.UserOpen();
  EXPECT_EQ(box.Selected(), -1);  // refilling cleared the selection
  // Index 1 is valid only because OnOpening put two entries in the list; before that there was
  // one.
  EXPECT_TRUE(box.UserChoose(1));
  EXPECT_EQ(box.Selected(), 1);
  EXPECT_EQ(box.EntryText(1), "Unpaid");
  EXPECT_FALSE(box.IsOpen());
  box.Select(7);  // out of range: ignored
  EXPECT_EQ(box.Selected(), 1);
  // The refused choice left no event, and closing is reported after the choice.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"opening", "chosen 1", "closed"}));
}

TEST_F(HeadlessControlsTest, EditFieldTypesUpToItsLimit) {
  HeadlessEdit edit(desk, nullptr, rec);
  edit.SetMaxLength(5);
  edit.UserType("Tre");
  // Three of five characters are taken, so only "mb" gets in.
  edit.UserType("mblay");
  EXPECT_EQ(edit.Text(), "Tremb");
  edit.UserReturn();
  // The shortened second input still reports a change, and SetText below reports nothing to the
  // recorder.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"changed", "changed", "return"}));
  edit.SetText("\xC9mile");  // Windows-1252 kept as it is
  EXPECT_EQ(edit.Text(), "\xC9mile");
}

TEST_F(HeadlessControlsTest, TheDesktopFindsLiveWindowsAndKeepsOneFocus) {
  std::unique_ptr<EditField> edit = desk.CreateEdit(nullptr, rec);
  std::unique_ptr<Label> label = desk.CreateLabel(nullptr, "Filter");
  {
    std::unique_ptr<DropDown> box = desk.CreateDropDown(nullptr, rec);
    // The search goes by the concrete type, so it finds a window that the factory returned as a
    // plain DropDown.
    ASSERT_EQ(desk.All<HeadlessDropDown>().size(), 1u);
    box->SetFocus();
    edit->SetFocus();
    EXPECT_FALSE(box->HasFocus());
    // The box takes the focus back just before the scope destroys it, so the desktop must forget a
    // focused window.
    box->SetFocus();
  }
  EXPECT_TRUE(desk.All<HeadlessDropDown>().empty());
  EXPECT_EQ(desk.FocusWindow(), nullptr);  // the focused window went away
  ASSERT_EQ(desk.All<HeadlessLabel>().size(), 1u);
  EXPECT_EQ(desk.All<HeadlessLabel>()[0]->Text(), "Filter");
  // Only the edit field and the label are still alive.
  EXPECT_EQ(desk.All<Window>().size(), 2u);
}

TEST(HeadlessMessageWindowTest, KeepsMessagesInOrderAndAnswersFromTheScript) {
  HeadlessMessageWindow host;
  host.SetReply(32791, 1);
  host.Post({32907, 0, 0});
  EXPECT_EQ(host.Send({32791, 0, 12}), 1);
  EXPECT_EQ(host.Send({32910, 0, 0}), 0);
  host.Post({32791, 0, 13});
  // Sent and posted messages with the same number come back together in order of arrival, here the
  // send with 12 before the post with 13.
  EXPECT_EQ(host.Received(32791), (std::vector<Message>{{32791, 0, 12}, {32791, 0, 13}}));
  EXPECT_EQ(host.Posted().size(), 2u);
  EXPECT_EQ(host.Sent().size(), 2u);
  host.Clear();
  EXPECT_TRUE(host.Received(32791).empty());
}

}  // namespace
}  // namespace kx
