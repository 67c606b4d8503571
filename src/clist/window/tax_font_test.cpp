#include "tax_font.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "suite/log_error.h"
#include "suite/scratch_dir.h"

namespace kx::clist {
namespace {

constexpr double kListScale = 992.0 / 756.0;

TEST(TaxFontTest, ListScaleFollowsTheFullPdfOptionAfter2024) {
  EXPECT_DOUBLE_EQ(CTaxFont::ListScale(false, 2025), 992.0 / 756.0);
  EXPECT_DOUBLE_EQ(CTaxFont::ListScale(true, 2024), 992.0 / 756.0);
  EXPECT_DOUBLE_EQ(CTaxFont::ListScale(true, 2025), 992.0 / 792.0);
}

struct CodeCase {
  const char* code;
  double factor;
  int plan, year;
  const char* face;
  int32_t height, width, weight;
  bool italic, underline;
  FontPitch pitch;
};

class TaxFontCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(TaxFontCodeTest, MakesTheFontOfTheCode) {
  const CodeCase& c = GetParam();
  CTaxFont table;
  table.SetScale(kListScale, c.plan, c.year);
  auto font = table.Get(c.code, c.factor);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->face, c.face);
  EXPECT_EQ(font->height, c.height);
  EXPECT_EQ(font->width, c.width);
  EXPECT_EQ(font->weight, c.weight);
  EXPECT_EQ(font->italic, c.italic);
  EXPECT_EQ(font->underline, c.underline);
  EXPECT_EQ(font->pitch, c.pitch);
}

// Heights: points (rounded) x 992 / 756, cut to an integer.
INSTANTIATE_TEST_SUITE_P(
    Codes, TaxFontCodeTest,
    ::testing::Values(
        // The list's zoom-0 fonts.
        CodeCase{"V9", 1, 1, 2023, "Verdana", 11, 0, 400, false, false, FontPitch::Variable},
        CodeCase{"HB11", 1, 1, 2023, "Arial", 14, 0, 700, false, false, FontPitch::Variable},
        // Courier New is the default face; exactly 10 points takes the default width.
        CodeCase{"10", 1, 2, 2023, "Courier New", 13, 16, 400, false, false, FontPitch::Fixed},
        CodeCase{"C11", 1, 2, 2023, "Courier New", 14, 0, 400, false, false, FontPitch::Fixed},
        CodeCase{"Tg8", 1, 2, 2023, "Roboto", 10, 16, 400, false, false, FontPitch::Fixed},
        CodeCase{"RIU12", 1, 2, 2023, "Times New Roman", 15, 0, 400, true, true,
                 FontPitch::Variable},
        // Whole points, except T1 from 2024 and T3 from 2025 keep quarter points.
        CodeCase{"N12.5", 1, 1, 2023, "Arial Narrow", 15, 0, 400, false, false,
                 FontPitch::Variable},
        CodeCase{"N12.5", 1, 1, 2024, "Arial Narrow", 16, 0, 400, false, false,
                 FontPitch::Variable},
        CodeCase{"N12.5", 1, 3, 2024, "Arial Narrow", 15, 0, 400, false, false,
                 FontPitch::Variable},
        CodeCase{"N12.5", 1, 3, 2025, "Arial Narrow", 16, 0, 400, false, false,
                 FontPitch::Variable},
        // 0.125 is added before rounding down: 11.9 points are 12.
        CodeCase{"V11.9", 1, 2, 2023, "Verdana", 15, 0, 400, false, false, FontPitch::Variable},
        // The factor scales the points; only the first number counts.
        CodeCase{"V9", 1.5, 2, 2023, "Verdana", 17, 0, 400, false, false, FontPitch::Variable},
        CodeCase{"V9B20", 1, 2, 2023, "Verdana", 11, 0, 700, false, false, FontPitch::Variable},
        // Without digits there is no height: the platform's default size.
        CodeCase{"SB", 1, 2, 2023, "MS Sans Serif", 0, 0, 700, false, false,
                 FontPitch::Variable}));

TEST(TaxFontTest, WithoutAScaleNoFontIsMadeAndTheFailureIsLogged) {
  ScratchDir dir;
  SetErrorLogFolder(dir.Path());
  CTaxFont table;
  EXPECT_FALSE(table.Get("V9"));
  EXPECT_NE(FileBytes(ErrorLogPath()).find("CTaxFont not initialized"), std::string::npos);
  SetErrorLogFolder("");
}

TEST(TaxFontTest, KeepsEachFontOnceAndAtMost200) {
  CTaxFont table;
  table.SetScale(kListScale, 1, 2025);
  ASSERT_TRUE(table.Get("V9"));
  ASSERT_TRUE(table.Get("V9"));
  EXPECT_EQ(table.CachedCount(), 1u);
  // The same face and size with another escapement is another font.
  ASSERT_TRUE(table.Get("V9", 1.0, 900));
  EXPECT_EQ(table.CachedCount(), 2u);
  for (int points = 1; points <= 250; ++points) ASSERT_TRUE(table.Get("H" + std::to_string(points)));
  EXPECT_EQ(table.CachedCount(), CTaxFont::kMaxFonts);
}

TEST(TaxFontTest, TheUseCounterEmptiesTheTableWhenItComesRoundTheRange) {
  CTaxFont table;
  table.SetScale(kListScale, 1, 2025);
  ASSERT_TRUE(table.Get("V9"));
  table.SetUseCounter(INT32_MAX);
  ASSERT_TRUE(table.Get("V10"));  // wraps to the smallest value: the table stays
  EXPECT_EQ(table.UseCounter(), INT32_MIN);
  EXPECT_EQ(table.CachedCount(), 2u);
  table.SetUseCounter(-4);
  ASSERT_TRUE(table.Get("V11"));  // reaches -3: emptied, restarted at 1
  EXPECT_EQ(table.UseCounter(), 1);
  EXPECT_EQ(table.CachedCount(), 1u);
}

}  // namespace
}  // namespace kx::clist
