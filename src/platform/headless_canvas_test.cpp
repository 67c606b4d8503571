/*
 * Pins down the fixed measuring rule, the recorded drawing calls and the cutting of long texts
 * with numbers that can be worked out by hand. Two parameterized suites run one body over a table
 * of cases, for metrics and for text placement; the plain tests cover state and coordinates,
 * images and the ellipsis. Every canvas is local to its test body, so records do not carry over
 * between cases.
 */
#include "headless_canvas.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct MetricsCase {
  Font font;
  int32_t height, ascent, charWidth;
};

class HeadlessMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(HeadlessMetrics, FollowTheFixedRule) {
  const MetricsCase& c = GetParam();
  HeadlessCanvas canvas({1280, 800}, {0, 0, 100, 100});
  canvas.SetFont(c.font);
  TextMetrics m = canvas.GetTextMetrics();
  EXPECT_EQ(m.height, c.height);
  EXPECT_EQ(m.ascent, c.ascent);
  EXPECT_EQ(m.ascent + m.descent, m.height);
  EXPECT_EQ(m.aveCharWidth, c.charWidth);
  // Eight characters, so eight times the character width; an empty text is 0 wide yet a full line
  // high.
  EXPECT_EQ(canvas.TextExtent("Tremblay"), (Size{8 * c.charWidth, c.height}));
  EXPECT_EQ(canvas.TextExtent(""), (Size{0, c.height}));
}

// Height 14 in bold: descent 14 / 5 = 2, ascent 12, width 14 / 2 + 1 = 8. Height 1 halves to 0,
// which is raised to 1.
INSTANTIATE_TEST_SUITE_P(
    All, HeadlessMetrics,
    ::testing::Values(MetricsCase{Font{}, 16, 13, 8},                      // default size
                      MetricsCase{Font{"Verdana", 12}, 12, 10, 6},
                      MetricsCase{Font{"Arial", 14, 0, 700}, 14, 12, 8},  // bold: one more
                      MetricsCase{Font{"Arial", 1}, 1, 1, 1},             // never 0 wide
                      MetricsCase{Font{"Courier New", 13, 7}, 13, 11, 7}));  // own width

TEST(HeadlessCanvasTest, RecordsDrawingInDeviceCoordinatesWithTheCurrentState) {
  HeadlessCanvas canvas({1280, 800}, {0, 0, 300, 100});
  canvas.SetViewportOrigin({-40, 0});  // scrolled 40 pixels to the right
  // The clip is fixed in device pixels, so in logical ones it moves by +40: 0..300 becomes
  // 40..340.
  EXPECT_EQ(canvas.ClipBox(), (Rect{40, 0, 340, 100}));
  const Font bold{"Arial", 14, 0, 700};
  canvas.SetFont(bold);
  EXPECT_EQ(canvas.SetTextColor(0x0000FF), 0u);
  canvas.SetBackColor(0xC0FFFF);
  canvas.FillRect({40, 16, 340, 32}, 0xC0FFFF);
  canvas.TextOutClipped({50, 18}, {48, 17, 120, 31}, "Gagnon");
  canvas.SetPen({PenStyle::Dot, 1, 0xD9D9D9});
  canvas.Line({40, 31}, {340, 31});

  ASSERT_EQ(canvas.Ops().size(), 3u);
  EXPECT_EQ(canvas.Ops()[0].kind, DrawOp::Fill);
  EXPECT_EQ(canvas.Ops()[0].rect, (Rect{0, 16, 300, 32}));
  const DrawOp& text = canvas.Ops()[1];
  EXPECT_EQ(text.text, "Gagnon");
  EXPECT_EQ(text.at, (Point{10, 18}));
  // Six characters of 14 / 2 + 1 = 8 pixels make 48, and 18 plus the height 14 gives 32.
  EXPECT_EQ(text.rect, (Rect{10, 18, 10 + 6 * 8, 32}));
  EXPECT_EQ(text.clip, (Rect{8, 17, 80, 31}));
  EXPECT_EQ(text.font, bold);
  EXPECT_EQ(text.color, 0x0000FFu);
  EXPECT_EQ(text.back, 0xC0FFFFu);
  EXPECT_FALSE(text.transparent);
  const DrawOp& line = canvas.Ops()[2];
  EXPECT_EQ(line.at, (Point{0, 31}));
  EXPECT_EQ(line.to, (Point{300, 31}));
  EXPECT_EQ(line.pen, (Pen{PenStyle::Dot, 1, 0xD9D9D9}));
}

struct DrawTextCase {
  uint32_t format;
  std::string text;
  Point at;
  std::string shown;
};

class HeadlessDrawText : public ::testing::TestWithParam<DrawTextCase> {};

// An 8-pixel font in a 100 x 30 box at (10, 10): 12 characters fit.
TEST_P(HeadlessDrawText, PlacesAndCutsTheText) {
  const DrawTextCase& c = GetParam();
  HeadlessCanvas canvas({1280, 800}, {0, 0, 300, 100});
  canvas.SetFont(Font{"Arial", 16});
  canvas.DrawText({10, 10, 110, 40}, c.text, c.format);
  ASSERT_EQ(canvas.Ops().size(), 1u);
  EXPECT_EQ(canvas.Ops()[0].at, c.at);
  EXPECT_EQ(canvas.Ops()[0].text, c.shown);
  const Rect clip = (c.format & kTextNoClip) ? Rect{} : Rect{10, 10, 110, 40};
  EXPECT_EQ(canvas.Ops()[0].clip, clip);
}

// "Name" is 32 by 16, so centring adds (100 - 32) / 2 = 34 and (30 - 16) / 2 = 7. Thirteen
// characters need 104 pixels; nine and the dots take 96. Without the ellipsis flag the text is
// recorded whole and only the clip limits it.
INSTANTIATE_TEST_SUITE_P(
    All, HeadlessDrawText,
    ::testing::Values(
        DrawTextCase{kTextLeft, "Name", {10, 10}, "Name"},
        DrawTextCase{kTextCenter | kTextVCenter, "Name", {10 + 34, 10 + 7}, "Name"},
        DrawTextCase{kTextRight | kTextNoClip, "Name", {110 - 32, 10}, "Name"},
        DrawTextCase{kTextEndEllipsis, "Exactly12chr", {10, 10}, "Exactly12chr"},
        DrawTextCase{kTextEndEllipsis, "Thirteen char", {10, 10}, "Thirteen ..."},
        DrawTextCase{kTextLeft, "Thirteen char", {10, 10}, "Thirteen char"}));

TEST(HeadlessCanvasTest, ImagesAreDrawnOnlyWhenKnown) {
  std::map<int, Size> images{{915, {40, 32}}};
  HeadlessCanvas canvas({1280, 800}, {0, 0, 300, 40}, &images);
  EXPECT_EQ(canvas.ImageSize(915), (Size{40, 32}));
  EXPECT_EQ(canvas.ImageSize(916), (Size{}));
  canvas.DrawImage(916, {0, 0});
  canvas.DrawImage(915, {100, -2});
  ASSERT_EQ(canvas.Ops().size(), 1u);
  EXPECT_EQ(canvas.Ops()[0].image, 915);
  // A negative top is kept as given: -2 + 32 = 30.
  EXPECT_EQ(canvas.Ops()[0].rect, (Rect{100, -2, 140, 30}));
}

TEST(TextFitTest, CutsToTheLongestStartThatFitsWithTheEllipsis) {
  auto width = [](std::string_view t) { return int32_t(t.size()) * 5; };
  EXPECT_EQ(FitWithEllipsis("abcdef", 30, width), "abcdef");
  // Seven characters need 35; three and the dots fill exactly 30, which counts as fitting.
  EXPECT_EQ(FitWithEllipsis("abcdefg", 30, width), "abc...");
  // The dots alone take 15 of the 10 pixels, yet they are returned rather than an empty text.
  EXPECT_EQ(FitWithEllipsis("abcdefg", 10, width), "...");
}

}  // namespace
}  // namespace kx
