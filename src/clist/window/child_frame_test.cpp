/*
 * Checks the client list's frame against headless controls, without a real screen. A table of
 * stored states is run through RestoredPlacement first. The fixture then builds a whole frame over
 * an in-memory profile, and its tests drive that frame through its window and read the results
 * from the window, the profile and the messages recorded by the host and view windows. A test that
 * needs a stored place must call Store before the first Activate, because the frame reads the
 * profile at that moment.
 */
#include "child_frame.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <vector>

#include "clist/model/doc_test_practice.h"
#include "clist/window/header_bar.h"
#include "platform/headless_controls.h"
#include "platform/headless_desktop.h"
#include "platform/headless_frame_window.h"
#include "platform/headless_message_window.h"
#include "platform/ini_profile.h"
#include "suite/help.h"

namespace kx::clist {
namespace {

// One row of the table: the state put in and the placement expected from it. An empty placement
// means that the host's choice is kept.
struct StateCase {
  const char* name;
  FrameState stored;
  std::optional<WindowPlacement> placement;
};

class FrameStateTest : public ::testing::TestWithParam<StateCase> {};

// The headless screen: 1280 x 800, icons 32 x 32, borders 4 x 4.
TEST_P(FrameStateTest, RestoresTheStoredPlace) {
  HeadlessSystemSettings screen;
  EXPECT_EQ(RestoredPlacement(GetParam().stored, screen), GetParam().placement)
      << GetParam().name;
}

// 600 wide and 400 high, well inside the 1280 x 800 screen, so the edge correction leaves it
// alone.
constexpr Rect kNormal{10, 20, 610, 420};

// The -4 pair is the headless border size negated, as RestoredPlacement computes the maximized
// position; the flags and the show state are what varies between cases.
WindowPlacement Placement(ShowState show, uint32_t flags, Rect normal = kNormal) {
  return {flags, show, {0, 0}, {-4, -4}, normal};
}

// The stored states are given as maximized, minimized, rectangle, so {1, 0, ...} is maximized. At
// the bottom the limit is 800 - 32 = 768: a top of 768 shifts by 0, while 900 shifts by -132 and
// takes the bottom from 1000 to 868.
INSTANTIATE_TEST_SUITE_P(
    States, FrameStateTest,
    ::testing::Values(
        StateCase{"normal", {0, 0, kNormal}, Placement(ShowState::Normal, kPlaceSetMinPosition)},
        StateCase{"maximized", {1, 0, kNormal},
                  Placement(ShowState::Maximized, kPlaceRestoreToMaximized)},
        StateCase{"minimized from maximized", {1, 1, kNormal},
                  Placement(ShowState::MinimizedNoActivate, kPlaceRestoreToMaximized)},
        StateCase{"minimized", {0, 1, kNormal},
                  Placement(ShowState::MinimizedNoActivate, kPlaceSetMinPosition)},
        StateCase{"negative Wind_Min keeps the host's place", {0, -1, kNormal}, std::nullopt},
        StateCase{"never stored", {0, 0, {-1, -1, -1, -1}}, std::nullopt},
        StateCase{"one negative coordinate", {0, 0, {10, 20, 610, -1}}, std::nullopt},
        // Beyond the right edge: pulled back to one icon inside the screen, same size.
        StateCase{"beyond the right edge", {0, 0, {1500, 20, 2100, 420}},
                  Placement(ShowState::Normal, kPlaceSetMinPosition, {1248, 20, 1848, 420})},
        StateCase{"at the bottom edge", {0, 0, {10, 768, 610, 1000}},
                  Placement(ShowState::Normal, kPlaceSetMinPosition, {10, 768, 610, 1000})},
        StateCase{"below the bottom edge", {0, 0, {10, 900, 610, 1000}},
                  Placement(ShowState::Normal, kPlaceSetMinPosition, {10, 768, 610, 868})}),
    [](const ::testing::TestParamInfo<StateCase>& info) {
      // The case's words run together, each beginning with a capital.
      std::string name;
      // GoogleTest refuses spaces and punctuation in parameter names, so these are dropped and the
      // next letter is raised: "never stored" becomes "NeverStored".
      bool capital = true;
      for (const char* c = info.param.name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
          capital = true;
          continue;
        }
        name += capital ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
        capital = false;
      }
      return name;
    });

class ChildFrameTest : public ::testing::Test {
 protected:
  // The frame comes first because the window takes it as its handler, and Create then needs the
  // window. A failed ASSERT_TRUE leaves this function but does not by itself stop the calling
  // test.
  void Make(CClDoc* doc = nullptr) {
    frame.emplace(doc, &host, &profile);
    window.emplace(desktop, *frame, Size{1200, 700});
    TaxBarInfo info;
    info.year = 2025;
    info.years = {2025, 2025};
    ASSERT_TRUE(frame->Create(*window, desktop, info));
  }
  void Store(int max, int min, Rect r) {
    profile.SetInt("Client list", "Wind_Max", max);
    profile.SetInt("Client list", "Wind_Min", min);
    profile.SetInt("Client list", "Wind_x1", r.left);
    profile.SetInt("Client list", "Wind_y1", r.top);
    profile.SetInt("Client list", "Wind_x2", r.right);
    profile.SetInt("Client list", "Wind_y2", r.bottom);
  }

  // Members are destroyed in reverse order, so the window goes before the frame, and both go
  // before the profile, the message windows and the desktop they were given.
  HeadlessDesktop desktop;
  HeadlessMessageWindow host, view;
  MemoryProfile profile;
  // Optional, so that a test can fill the profile or open a document before Make constructs them.
  std::optional<CMDI_FS2_ChildWnd> frame;
  std::optional<HeadlessFrameWindow> window;
};

TEST_F(ChildFrameTest, TheFirstActivationRestoresThePlaceOnce) {
  Store(0, 0, kNormal);
  Make();
  window->Activate();
  EXPECT_EQ(window->GetRect(), kNormal);
  EXPECT_EQ(window->Icon(), CMDI_FS2_ChildWnd::kIcon);
  EXPECT_EQ(frame->Activations(), 1);
  // Moved by the user, then activated again: the stored place is not applied again.
  window->SetRect({50, 50, 300, 300});
  // The second activation finds the counter at 1 and skips RestoreState, so the moved rectangle
  // has to survive.
  window->Activate();
  EXPECT_EQ(window->GetRect(), (Rect{50, 50, 300, 300}));
}

TEST_F(ChildFrameTest, AWindowStoredMaximizedComesBackMaximized) {
  Store(1, 0, kNormal);
  Make();
  window->Activate();
  EXPECT_TRUE(window->IsMaximized());
  EXPECT_EQ(window->GetPlacement().normal, kNormal);
  // The host hears of the maximized state, which shows that the notice is posted after the stored
  // place was applied.
  EXPECT_EQ(host.Posted(), (std::vector<Message>{{kMsgFrameState, 1, 1}}));
}

TEST_F(ChildFrameTest, MinimizedAndMaximizedComesUpMinimizedAndRestoresMaximized) {
  Store(1, 1, kNormal);
  Make();
  window->Activate();
  EXPECT_TRUE(window->IsMinimized());
  EXPECT_EQ(window->GetPlacement().flags, uint32_t(kPlaceRestoreToMaximized));
  EXPECT_EQ(host.Posted(),
            (std::vector<Message>{{kMsgFrameState, 1, LParam(kPlaceRestoreToMaximized)}}));
}

// Nothing is stored here, so the coordinates read as -1 and the window keeps its normal state;
// that accounts for the one (1, 0) message.
TEST_F(ChildFrameTest, ChildActivationTellsTheHostTheWindowState) {
  Make();
  window->Activate();
  window->ShowAs(ShowState::Hidden);
  window->Activate();  // hidden stays hidden: nothing posted
  EXPECT_EQ(host.Posted(), (std::vector<Message>{{kMsgFrameState, 1, 0}}));
}

TEST_F(ChildFrameTest, ClosingMinimizesInstead) {
  Make();
  window->Activate();
  EXPECT_FALSE(window->RequestClose());
  EXPECT_TRUE(window->IsMinimized());
  EXPECT_FALSE(window->Destroyed());
}

TEST_F(ChildFrameTest, DestructionSavesThePlace) {
  Make();
  window->Activate();
  // The left of -30 is saved as 0 while the right stays 500. Wind_Max becomes 1 through the other
  // child alone, as this window is never maximized.
  window->SetRect({-30, 40, 500, 600});
  window->SetOtherChildMaximized(true);
  window->Destroy();
  EXPECT_EQ(ReadFrameState(profile).normal, (Rect{0, 40, 500, 600}));
  EXPECT_EQ(ReadFrameState(profile).maximized, 1);
  EXPECT_EQ(ReadFrameState(profile).minimized, 0);
}

TEST_F(ChildFrameTest, AMinimizedWindowIsSavedMinimizedWithItsNormalPlace) {
  Store(0, 0, kNormal);
  Make();
  window->Activate();
  window->RequestClose();
  window->Destroy();
  const FrameState s = ReadFrameState(profile);
  EXPECT_EQ(s.minimized, 1);
  EXPECT_EQ(s.maximized, 0);
  // The saved rectangle is the one the window returns to, not the place it has while minimized.
  EXPECT_EQ(s.normal, kNormal);
}

TEST_F(ChildFrameTest, LaysOutStyleBarHeaderBarAndView) {
  Make();
  HeadlessLabel list(desktop, nullptr, "");
  frame->SetView(&list, &view);
  // Resizing reaches RecalcLayout through OnSize: the style bar takes 0 to 36, the header bar its
  // own height below, and the list what is left of the 600.
  window->SetRect({0, 0, 900, 600});
  auto bars = desktop.All<HeadlessToolBar>();
  ASSERT_EQ(bars.size(), 2u);  // the style bar, then the header bar
  EXPECT_EQ(bars[0]->GetRect(), (Rect{0, 0, 900, 36}));
  EXPECT_EQ(bars[1]->GetRect(), (Rect{0, 36, 900, 36 + CHeaderBar::kHeight}));
  EXPECT_EQ(list.GetRect(), (Rect{0, 36 + CHeaderBar::kHeight, 900, 600}));
}

TEST_F(ChildFrameTest, TheHeaderBarsNoticeReachesTheView) {
  Make();
  HeadlessLabel list(desktop, nullptr, "");
  frame->SetView(&list, &view);
  frame->HeaderBar()->NotifyHeaderChanged();
  // Found among the posted messages, not the sent ones: the notice goes through the frame's Post.
  EXPECT_EQ(view.Posted(), (std::vector<Message>{{kMsgHeaderChanged, 0, 0}}));
}

TEST_F(ChildFrameTest, PassesTheListMessagesToTheView) {
  Make();
  HeadlessLabel list(desktop, nullptr, "");
  frame->SetView(&list, &view);
  frame->Send({kMsgChangeListType, 3, 0});
  frame->Send({kMsgSortByColumn, 7, 0});
  frame->Post({kMsgHeaderChanged, 0, 0});
  // An id that the frame's switch does not know; it must reach neither of the view's lists.
  frame->Send({0x8123, 0, 0});
  EXPECT_EQ(view.Sent(), (std::vector<Message>{{kMsgChangeListType, 3, 0},
                                               {kMsgSortByColumn, 7, 0}}));
  EXPECT_EQ(view.Posted(), (std::vector<Message>{{kMsgHeaderChanged, 0, 0}}));
}

TEST_F(ChildFrameTest, AFilterMessageChangesTheDocumentsFilterWithoutTheView) {
  testing::DocPractice practice;
  practice.Add({{1, "Able", "Ann"}, {2, "Baker", "Bob"}});
  auto doc = practice.Open();
  Make(doc.get());
  HeadlessLabel list(desktop, nullptr, "");
  frame->SetView(&list, &view);
  frame->Send({kMsgApplyFilter, 1, 0});
  EXPECT_EQ(doc->GetFilterId(), 1);
  // The frame answers the filter message from the document itself, so the view must see nothing.
  EXPECT_TRUE(view.Sent().empty());
}

TEST_F(ChildFrameTest, CommandsGoToTheFirstTargetThatTakesThem) {
  Make();
  std::vector<std::pair<int, int>> asked;
  frame->AddCommandTarget([&](int c) {
    asked.push_back({1, c});
    return c == 32902;
  });
  frame->AddCommandTarget([&](int c) {
    asked.push_back({2, c});
    return c == 33069;
  });
  // The style bar is created before the header bar, so it is the first toolbar on the desktop; its
  // clicks come through the route set in Create.
  HeadlessToolBar* bar = desktop.All<HeadlessToolBar>().front();
  EXPECT_TRUE(bar->UserClick(32902));
  EXPECT_TRUE(bar->UserClick(33069));
  EXPECT_FALSE(frame->RouteCommand(12345));
  // The first target takes 32902, so the second is not asked. It refuses 33069, which the second
  // takes, and 12345 is offered to both and refused.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{
                       {1, 32902}, {1, 33069}, {2, 33069}, {1, 12345}, {2, 12345}}));
}

TEST_F(ChildFrameTest, F1ShowsTheListHelp) {
  Make();
  std::vector<int> topics;
  SetHelpViewer([&](int t) {
    topics.push_back(t);
    return true;
  });
  window->PressF1();
  // The viewer outlives this test unless removed, and it holds a reference to the local vector.
  SetHelpViewer(nullptr);
  EXPECT_EQ(topics, std::vector<int>{33073});
}

}  // namespace
}  // namespace kx::clist
