/*
 * Paints the shared tool bar onto a headless canvas and checks the recorded drawing operations.
 * Make builds a bar of a given width, return type, year and language, and Paint gives back the
 * images, texts and fills in the order they were drawn. Expected positions are written as sums
 * from the right edge inwards, using the image sizes set in the fixture and the headless canvas's
 * fixed character widths.
 */
#include "tax_tool_bar.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "clist/common/resource_strings.h"
#include "platform/headless_controls.h"
#include "platform/headless_desktop.h"
#include "suite/setup_block.h"

namespace kx::clist {
namespace {

// Images: logo 40 x 30, type images 32 x 32, the edition image 20 x 20.
class TaxToolBarTest : public ::testing::Test {
 protected:
  // Maps image numbers to sizes. Image 1 is the one Make gives its buttons, so each button takes
  // 50 pixels.
  TaxToolBarTest() {
    desktop.images = {{948, {40, 30}}, {915, {32, 32}}, {916, {32, 32}}, {917, {32, 32}},
                      {9997, {32, 32}}, {559, {20, 20}}, {1, {50, 32}}};
  }

  // A bar of `width` for a list of `plan` and `year`, the suite's current year 2025.
  HeadlessToolBar& Make(int32_t width, int plan = 1, int year = 2025, char lang = 'E',
                        int buttons = 0, bool edition8 = false) {
    TaxBarInfo info;
    info.plan = plan;
    info.year = year;
    info.language = lang;
    info.years = {2025, 2026};
    if (edition8) {
      SetupBlock block;
      block.SetCustomEdition(8, true);
      info.editions = SuiteEditions(block);
    }
    // A second Make in the same test destroys the former bar and the tool bar it owns, so the
    // reference returned earlier must not be used again. A canvas already painted is a separate
    // object and stays usable.
    bar.emplace(info);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(bar->Create(desktop, nullptr));
    auto& tb = *desktop.All<HeadlessToolBar>().back();
    // The width is set after Create, which itself settles only the height and a width of at least
    // 1.
    tb.SetRect({0, 0, width, CTaxToolBar::kHeight});
    for (int i = 0; i < buttons; ++i) tb.AddButton({.command = 100 + i, .image = 1});
    return tb;
  }

  static std::vector<DrawOp> Images(const HeadlessCanvas& c) { return c.OpsOf(DrawOp::Image); }

  HeadlessDesktop desktop;
  std::optional<CTaxToolBar> bar;
};

TEST_F(TaxToolBarTest, AWideBarShowsLogoTypeImageAndYearFromTheRight) {
  // Worked from the right: the logo starts at 400 - 2 - 40 = 358, the type image at 358 - 5 - 32 =
  // 321 and the year at 321 - 10 - 72 = 239.
  HeadlessCanvas c = Make(400).Paint();
  auto images = Images(c);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].image, 948);
  EXPECT_EQ(images[0].at, (Point{400 - 2 - 40, 2}));
  EXPECT_EQ(images[1].image, 915);
  EXPECT_EQ(images[1].at, (Point{358 - 5 - 32, -2}));
  // The current year: bold Arial 35 (18 pixels a character here), at the top, T1's colour.
  auto texts = c.OpsOf(DrawOp::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "2025");
  EXPECT_EQ(texts[0].at, (Point{321 - 10 - 72, 0}));
  EXPECT_EQ(texts[0].color, 0x000099u);
  EXPECT_TRUE(texts[0].transparent);
  EXPECT_EQ(texts[0].font.face, "Arial");
  EXPECT_EQ(texts[0].font.height, 35);
  EXPECT_TRUE(texts[0].font.Bold());
  // No band under the current year.
  EXPECT_EQ(c.OpsOf(DrawOp::Fill).size(), 1u);
}

struct FitCase {
  int32_t width;
  int buttons;  // 50 pixels each
  std::vector<int> images;
  bool year;
};

// Takes WithParamInterface rather than TestWithParam, since the fixture already derives from
// ::testing::Test and a second such base would clash.
class TaxToolBarFitTest : public TaxToolBarTest, public ::testing::WithParamInterface<FitCase> {};

// Year 72 wide, type image 32, logo 40: the logo needs R + 161 < W, the type image R + 119 < W,
// the year R + 82 < W.
TEST_P(TaxToolBarFitTest, EachItemShowsOnlyWhereItFits) {
  const FitCase& f = GetParam();
  HeadlessCanvas c = Make(f.width, 1, 2025, 'E', f.buttons).Paint();
  std::vector<int> drawn;
  // The buttons' own images are recorded too and have to be left out.
  for (const DrawOp& op : Images(c))
    if (op.image != 1) drawn.push_back(op.image);
  EXPECT_EQ(drawn, f.images);
  EXPECT_EQ(c.OpsOf(DrawOp::Text).size(), f.year ? 1u : 0u);
}

// The widths come in pairs on either side of each limit, because the comparisons are strict: at
// 162 the logo shows, at 161 it does not. Two buttons make R 100 and move the limits by as much,
// so 182 is exactly 100 + 82 and the year is left out.
INSTANTIATE_TEST_SUITE_P(Widths, TaxToolBarFitTest,
                         ::testing::Values(FitCase{162, 0, {948, 915}, true},
                                           FitCase{161, 0, {915}, true},
                                           FitCase{120, 0, {915}, true},
                                           FitCase{119, 0, {}, true},
                                           FitCase{83, 0, {}, true},
                                           FitCase{82, 0, {}, false},
                                           FitCase{262, 2, {948, 915}, true},
                                           FitCase{261, 2, {915}, true},
                                           FitCase{182, 2, {}, false}));

TEST_F(TaxToolBarTest, APlanningYearShowsItsBandInTheTypeColour) {
  // 2026 lies after the suite's current year of 2025, which makes it a planning year.
  HeadlessCanvas c = Make(400, 2, 2026).Paint();
  EXPECT_GT(bar->YearKind(), 0);
  auto texts = c.OpsOf(DrawOp::Text);
  ASSERT_EQ(texts.size(), 2u);
  // Bold Arial 28 (15 a character), 3 pixels above the top.
  const int32_t yearLeft = 400 - 2 - 40 - 5 - 32 - 10 - 60;
  EXPECT_EQ(texts[0].text, "2026");
  EXPECT_EQ(texts[0].at, (Point{yearLeft, -3}));
  EXPECT_EQ(texts[0].font.height, 28);
  EXPECT_EQ(texts[0].color, 0x669900u);
  // The first fill is the bar's background, so the band is the second.
  auto fills = c.OpsOf(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[1].rect, (Rect{yearLeft, 25, yearLeft + 60, 35}));
  EXPECT_EQ(fills[1].color, 0x669900u);
  // "PLANNING" centred in white, bold Arial 8 (5 a character).
  EXPECT_EQ(texts[1].text, "PLANNING");
  EXPECT_EQ(texts[1].color, 0xFFFFFFu);
  EXPECT_EQ(texts[1].font.height, 8);
  // Eight characters of 5 pixels make 40, which leaves 10 on each side of the 60 pixel band: 251 +
  // 10 = 261.
  EXPECT_EQ(texts[1].at.x, yearLeft + (60 - 40) / 2);
}

TEST_F(TaxToolBarTest, APriorYearInFrenchIsLabelledInArialNarrow) {
  HeadlessCanvas c = Make(400, 3, 2023, 'F').Paint();
  EXPECT_LT(bar->YearKind(), 0);
  auto texts = c.OpsOf(DrawOp::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].color, 0x996600u);
  EXPECT_EQ(texts[1].font.face, "Arial Narrow");
  EXPECT_EQ(texts[1].font.height, 7);
  // Compared with the resource itself, so a change of the French wording does not break the test.
  EXPECT_EQ(texts[1].text, *ResourceString(682, 'F'));
}

TEST_F(TaxToolBarTest, EachReturnTypeHasItsImageAndColour) {
  EXPECT_EQ(CTaxToolBar::TypeImage(1), 915);
  EXPECT_EQ(CTaxToolBar::TypeImage(2), 916);
  EXPECT_EQ(CTaxToolBar::TypeImage(3), 917);
  EXPECT_EQ(CTaxToolBar::TypeImage(4), 9997);
  EXPECT_EQ(CTaxToolBar::TypeColor(4), 0x669900u);
}

TEST_F(TaxToolBarTest, TheFirmEditionImageSitsLeftOfTheYearWhereItFits) {
  HeadlessCanvas c = Make(400, 1, 2025, 'E', 0, true).Paint();
  auto images = Images(c);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[2].image, 559);
  // 239 is the year's left edge worked out for the same width in the first test; the image ends 12
  // pixels before it, at 227.
  EXPECT_EQ(images[2].at, (Point{239 - 12 - 20, 2}));
  // R + 32 + 40 + 20 + 72 + 10 + 9 = R + 183 must stay below the width.
  HeadlessCanvas narrow = Make(183, 1, 2025, 'E', 0, true).Paint();
  // At 183 the sum equals the width, which is not enough. The logo still fits there, as it needs
  // only more than 161.
  for (const DrawOp& op : Images(narrow)) EXPECT_NE(op.image, 559);
}

TEST_F(TaxToolBarTest, TheCustomBackgroundFillsTheBar) {
  HeadlessToolBar& tb = Make(200);
  bar->SetCustomBackground(true);
  EXPECT_EQ(tb.Paint().OpsOf(DrawOp::Fill)[0].color, CTaxToolBar::kCustomBackground);
  // Switching off must bring back the system's button colour, not leave the last one set.
  bar->SetCustomBackground(false);
  EXPECT_EQ(tb.Paint().OpsOf(DrawOp::Fill)[0].color,
            desktop.settings.GetColor(SystemColor::ButtonFace));
}

TEST_F(TaxToolBarTest, ButtonsGoThroughTheRoute) {
  HeadlessToolBar& tb = Make(400, 1, 2025, 'E', 1);
  std::vector<int> routed;
  // Set after Create on purpose: the route is looked up at the click, so it can be given or
  // replaced at a later time.
  bar->SetCommandRoute([&](int c) { routed.push_back(c); });
  EXPECT_TRUE(tb.UserClick(100));
  EXPECT_EQ(routed, std::vector<int>{100});
}

}  // namespace
}  // namespace kx::clist
