/*
 * Pins the check digit, calendar and province code helpers to fixed values, setting cases on both
 * sides of a rule next to each other, such as a valid number and its neighbour.
 */
#include "host/check_digit.h"

#include <gtest/gtest.h>

#include "host/civil_date.h"
#include "host/province_code.h"

namespace kx::host {
namespace {

TEST(CheckDigitTest, SocialInsuranceNumbers) {
  // Doubling every second digit, less 9 when above 9, gives 0+8+6+8+5+8+2+7+6 = 50, a multiple of
  // 10.
  EXPECT_TRUE(PassesCheckDigit(46454286));   // 046 454 286
  EXPECT_FALSE(PassesCheckDigit(46454287));
  EXPECT_FALSE(PassesCheckDigit(123456789));
  EXPECT_TRUE(PassesCheckDigit(130692544));
  EXPECT_FALSE(PassesCheckDigit(-1));
  EXPECT_FALSE(PassesCheckDigit(1000000000));
  EXPECT_EQ(WithCheckDigit(4645428), 46454286);
  for (int32_t first8 : {0, 1, 12345678, 99999999, 71234567})
    EXPECT_TRUE(PassesCheckDigit(WithCheckDigit(first8))) << first8;
}

TEST(CivilDateTest, CalendarRules) {
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(2025, 4, 31));
  // DaysInMonth gives 0 for months 13 and 0, so no day of them passes.
  EXPECT_FALSE(IsValidDate(2025, 13, 1));
  EXPECT_FALSE(IsValidDate(2025, 0, 1));
  EXPECT_FALSE(IsValidDate(0, 1, 1));
  EXPECT_EQ(EpochSecondsOf(1970, 1, 1), 0);
  // Day 11017 from the epoch, times 86400; 1 March starts the shifted year that EpochSecondsOf
  // counts in.
  EXPECT_EQ(EpochSecondsOf(2000, 3, 1), 951868800);
  EXPECT_EQ(EpochSecondsOf(1969, 12, 31), -86400);
}

TEST(ProvinceCodeTest, EachPlanHasItsOwnTable) {
  EXPECT_EQ(ProvinceCodeOf(1, "QC"), 1);
  EXPECT_EQ(ProvinceCodeOf(2, "QC"), 2);
  EXPECT_EQ(ProvinceCodeOf(1, "nu"), 18);
  EXPECT_EQ(ProvinceCodeOf(4, "NU"), 16);
  EXPECT_EQ(ProvinceCodeOf(3, "NL"), 3);  // the first of the two codes
  EXPECT_EQ(ProvinceCodeOf(1, "ZZ"), 0);
  EXPECT_EQ(ProvinceCodeOf(1, "  "), 0);
  EXPECT_EQ(ProvinceCodeOf(1, "Q"), 0);
  EXPECT_EQ(ProvinceCodeOf(1, "QCC"), 0);
}

}  // namespace
}  // namespace kx::host
