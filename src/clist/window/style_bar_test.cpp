/*
 * Checks the bar's button list on its own, then a whole bar on a headless desktop. The layout
 * tests need no window: they pass a TaxBarInfo to the static Layout and compare what comes back.
 * The StyleBarTest tests call Make first, then act on the two drop-down boxes, the search edit and
 * the tool bar as a user would. Results are read back from the messages the view recorded, the
 * in-memory profile, the focus and the controls themselves.
 */
#include "style_bar.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/headless_controls.h"
#include "platform/headless_desktop.h"
#include "platform/headless_message_window.h"
#include "platform/ini_profile.h"
#include "suite/help.h"
#include "suite/setup_block.h"

namespace kx::clist {
namespace {

// The cabinet and scan options reach the layout only through a SetupBlock turned into
// SuiteEditions, so they have to be set in the block before the editions are made from it. The
// suite's years stay 2025 and 2026 whatever `year` is.
TaxBarInfo Info(int plan, int year, char lang = 'E', bool cabinet = false, int scan = 0) {
  TaxBarInfo info;
  info.plan = plan;
  info.year = year;
  info.language = lang;
  info.years = {2025, 2026};
  SetupBlock block;
  block.SetNumber(SetupBlock::kFileCabinet, cabinet ? 1 : 0);
  block.SetNumber(SetupBlock::kScanDocSupport, scan);
  info.editions = SuiteEditions(block);
  return info;
}

// Keeps the order of the layout, so the comparison fails on a button in the wrong place as well as
// on a missing or extra one.
std::vector<int> Commands(const TaxBarInfo& info) {
  std::vector<int> out;
  for (const ToolButton& b : CCLstStyleBar::Layout(info)) out.push_back(b.command);
  return out;
}

// The two areas stand in the layout as entries with command values of their own, so the expected
// lists have to name them at their places among the buttons.
constexpr int F = CCLstStyleBar::kFilterArea, S = CCLstStyleBar::kSearchArea;

struct LayoutCase {
  TaxBarInfo info;
  std::vector<int> commands;
};

class StyleBarLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StyleBarLayoutTest, OffersTheButtonsOfTheReturnTypeYearAndOptions) {
  EXPECT_EQ(Commands(GetParam().info), GetParam().commands);
}

// Several cases differ in a single input to pin down what depends on it. Type 3 gains 32802
// between 2014 and 2015, and type 4 gains it between 2013 and 2014. Type 2 gains 33428 between
// 2016 and 2018; 2017 is not covered. The 2015 case of type 1 also turns on the cabinet and scan
// options, so its differences from 2025 cannot be put down to the year alone.
INSTANTIATE_TEST_SUITE_P(
    Lists, StyleBarLayoutTest,
    ::testing::Values(
        LayoutCase{Info(1, 2025), {34776, 32854, 32855, F, 33411, 33132, 33069, 32914, 32905,
                                   32902, 32816, 32928, 32920, 32802, 33388, 605, 33413, 33073,
                                   S}},
        LayoutCase{Info(1, 2015, 'E', true, 4),
                   {34776, 32854, 32855, F, 33411, 33132, 33069, 32914, 32905, 32902, 32816,
                    32928, 32920, 32802, 605, 33370, 33284, 33073, S}},
        LayoutCase{Info(2, 2018), {34776, 32854, 32855, F, 33411, 33069, 32914, 32905, 32902,
                                   32816, 32928, 32920, 32802, 33428, 33451, 605, 33073, S}},
        LayoutCase{Info(2, 2016), {34776, 32854, 32855, F, 33411, 33069, 32914, 32905, 32902,
                                   32816, 32928, 32920, 32802, 33451, 605, 33073, S}},
        LayoutCase{Info(3, 2014), {34776, 32854, 32855, F, 33411, 33069, 32914, 32905, 32902,
                                   32816, 32928, 32920, 605, 33073, S}},
        LayoutCase{Info(3, 2015), {34776, 32854, 32855, F, 33411, 33069, 32914, 32905, 32902,
                                   32816, 32928, 32920, 32802, 605, 33073, S}},
        LayoutCase{Info(4, 2013), {34776, 32854, 32855, F, 33411, 33069, 32914, 32905, 32902,
                                   32816, 32928, 32920, 605, 33073, S}},
        LayoutCase{Info(4, 2014), {34776, 32854, 32855, F, 33411, 33069, 32914, 32905, 32902,
                                   32816, 32928, 32920, 32802, 605, 33073, S}}));

TEST(StyleBarLayoutTest, ImagesFollowTheReturnType) {
  // Gives 0 for a command that is not in the layout, so a missing button shows up as a wrong image
  // number.
  auto image = [](const TaxBarInfo& info, int command) {
    for (const ToolButton& b : CCLstStyleBar::Layout(info))
      if (b.command == command) return b.image;
    return 0;
  };
  EXPECT_EQ(image(Info(1, 2025), 33069), 777);
  EXPECT_EQ(image(Info(2, 2025), 33069), 749);
  EXPECT_EQ(image(Info(1, 2025), 32914), 776);
  EXPECT_EQ(image(Info(3, 2025), 32914), 751);
  auto layout = CCLstStyleBar::Layout(Info(1, 2025));
  // The indexes are positions in the type 1 list for 2025: 1 is 32854, 2 is 32855, 4 is 33411 and
  // 5 is 33132. Position 3 is the filter area, which is why the loop below stops before it. A
  // button added near the front shifts them all.
  EXPECT_EQ(layout[1].secondImage, 741);
  EXPECT_EQ(layout[2].secondImage, 742);
  EXPECT_EQ(layout[4].tooltip, "Filter on or off");
  EXPECT_EQ(layout[5].tooltip, "Default list");
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(layout[i].atBottom);
  EXPECT_FALSE(layout[4].atBottom);
  EXPECT_EQ(layout[4].minWidth, 32);
}

class StyleBarTest : public ::testing::Test {
 protected:
  // May be called again within one test: emplace destroys the former bar before building the next,
  // and the count of two boxes holds only if the old bar's boxes have left the desktop. A failed
  // ASSERT here ends Make but not the test that called it.
  void Make(int plan, char lang = 'E') {
    desktop.images = {{734, {24, 24}}, {738, {24, 24}}, {739, {24, 24}}, {2108, {24, 24}}};
    bar.emplace(Info(plan, 2025, lang), &profile);
    ASSERT_TRUE(bar->Create(desktop, nullptr));
    bar->SetView(&view);
    bar->SetFocusTarget(&focusTarget);
    tool = desktop.All<HeadlessToolBar>().back();
    auto boxes = desktop.All<HeadlessDropDown>();
    ASSERT_EQ(boxes.size(), 2u);
    // The two boxes are told apart by their order on the desktop alone, so swapping their creation
    // in the bar would swap these pointers.
    filterBox = boxes[0];
    kindBox = boxes[1];
    search = desktop.All<HeadlessEdit>().back();
  }
  // Leaves out focusTarget, which is a label on the same desktop but does not belong to the bar.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (auto* l : desktop.All<HeadlessLabel>())
      if (l != &focusTarget) out.push_back(l->Text());
    return out;
  }

  // The order of the members matters. The desktop comes first because focusTarget is built on it,
  // and the bar comes after the profile, the view and focusTarget, whose addresses it is given, so
  // that it is destroyed before them.
  HeadlessDesktop desktop;
  HeadlessLabel focusTarget{desktop, nullptr, "the view"};
  MemoryProfile profile;
  HeadlessMessageWindow view;
  std::optional<CCLstStyleBar> bar;
  HeadlessToolBar* tool = nullptr;
  HeadlessDropDown *filterBox = nullptr, *kindBox = nullptr;
  HeadlessEdit* search = nullptr;
};

TEST_F(StyleBarTest, PlacesTheBoxesAndLabelsInTheirAreas) {
  Make(1);
  // Three bottom buttons of 24, then the filter area of 128 (English).
  EXPECT_EQ(filterBox->GetRect(), (Rect{72, 14, 72 + 128 - 4, 32}));
  EXPECT_EQ(filterBox->ListHeight(), 300);
  EXPECT_EQ(filterBox->GetWindowFont().face, "MS Sans Serif");
  EXPECT_EQ(filterBox->GetWindowFont().height, 12);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Filter:", "Search:", "Search by:"}));
  // Index 1, because focusTarget was made before the bar and takes index 0.
  EXPECT_EQ(desktop.All<HeadlessLabel>()[1]->GetWindowFont().face, "Verdana");
  EXPECT_EQ(search->GetRect().top, 14);
  EXPECT_EQ(search->GetRect().bottom, 32);
  // A box is 4 pixels narrower than its area. The next area still starts after the full 208, so
  // the kind box lies 4 pixels beyond the end of the search box.
  EXPECT_EQ(search->GetRect().Width(), 208 - 4);
  EXPECT_EQ(kindBox->GetRect().Width(), 145 - 4);
  EXPECT_EQ(kindBox->GetRect().left, search->GetRect().left + 208);
  EXPECT_EQ(tool->GetRect().Height(), CTaxToolBar::kHeight);
  EXPECT_TRUE(tool->IsShown());
}

TEST_F(StyleBarTest, FrenchAreasAreWider) {
  Make(1, 'F');
  EXPECT_EQ(filterBox->GetRect().Width(), 148 - 4);
  EXPECT_EQ(kindBox->GetRect().Width(), 165 - 4);
}

TEST_F(StyleBarTest, TheSearchKindsOfT1AndOtherLists) {
  Make(1);
  EXPECT_EQ(kindBox->Entries(), (std::vector<std::string>{"Name", "Number",
                                                          "Social insurance number",
                                                          "Telephone"}));
  EXPECT_EQ(kindBox->Selected(), 0);
  kindBox->Select(2);
  EXPECT_EQ(bar->SearchKind(), 2);

  Make(2);
  EXPECT_EQ(kindBox->Entries(), (std::vector<std::string>{"Name", "Number", "Telephone"}));
  // Position 2 is "Telephone" in this shorter list, yet the kind must be 3, the position it has in
  // the T1 list. The search kind is therefore not simply the selected index.
  kindBox->Select(2);
  EXPECT_EQ(bar->SearchKind(), 3);
}

TEST_F(StyleBarTest, ReturnStoresTheTextAndAsksTheViewToSearch) {
  Make(2);
  search->UserReturn();  // empty: nothing
  EXPECT_TRUE(view.Sent().empty());
  // The fallback "none" tells a string that was never stored from one stored empty.
  EXPECT_EQ(profile.GetString("Client list", "SearchString", "none"), "none");

  kindBox->UserOpen();
  kindBox->UserChoose(2);
  search->UserType("555-1234");
  search->UserReturn();
  EXPECT_EQ(profile.GetString("Client list", "SearchString", ""), "555-1234");
  ASSERT_EQ(view.Sent().size(), 1u);
  EXPECT_EQ(view.Sent()[0], (Message{kMsgSearch, 0, 3}));
}

TEST_F(StyleBarTest, TheFilterBoxTalksToTheView) {
  Make(1);
  // The headless view records messages without acting on them, so the test fills the box itself;
  // opening it only has to send the refill request.
  filterBox->AddEntry("No filter");
  filterBox->AddEntry("Your clients only");
  filterBox->UserOpen();
  EXPECT_EQ(view.Sent(), (std::vector<Message>{{kMsgRefillFilterBox, 0, 0}}));
  filterBox->UserChoose(1);
  EXPECT_EQ(view.Sent().back(), (Message{kMsgApplyFilter, 1, 0}));
  EXPECT_TRUE(focusTarget.HasFocus());
}

TEST_F(StyleBarTest, FocusAfterTheSearchKindBox) {
  Make(1);
  kindBox->UserOpen();
  kindBox->UserChoose(1);
  EXPECT_TRUE(search->HasFocus());
  // Closing without a choice sends the focus to the view's control, whereas a choice, as above,
  // leads on to the search box.
  kindBox->UserOpen();
  kindBox->UserClose();
  EXPECT_TRUE(focusTarget.HasFocus());
}

TEST_F(StyleBarTest, HelpShowsTheListTopicAndOtherButtonsAreRouted) {
  Make(1);
  std::vector<int> topics, routed;
  SetHelpViewer([&](int topic) {
    topics.push_back(topic);
    return true;
  });
  bar->SetCommandRoute([&](int c) { routed.push_back(c); });
  // The help button's command doubles as its topic number and must not reach the route as well;
  // the second click shows the opposite path.
  EXPECT_TRUE(tool->UserClick(33073));
  EXPECT_TRUE(tool->UserClick(32902));
  // The viewer is set outside the bar and its lambda refers to the local `topics`, so it has to be
  // taken away before the test ends.
  SetHelpViewer(nullptr);
  EXPECT_EQ(topics, std::vector<int>{33073});
  EXPECT_EQ(routed, std::vector<int>{32902});
}

}  // namespace
}  // namespace kx::clist
