#include "clist/filters/day_numbers.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(DayNumberTest, KnownDays) {
  struct Case {
    int day, month, year;
    int32_t number;
  } cases[] = {
      {1, 1, 1852, 1},       {29, 2, 1852, 60},     {1, 3, 1852, 61},
      {31, 12, 1852, 366},   {1, 1, 1853, 367},     {28, 2, 1853, 425},
      {1, 3, 1853, 426},     {31, 12, 1855, 1461},  {1, 1, 1856, 1462},
      {0, 1, 1852, 1},       // day 0 counts as the 1st
      {1, 0, 1853, 367},     // month 0 adds nothing
      {31, 12, 1851, 0},     // before the scale
      {1, 1, 1900, 17533},   // 48 years, 12 of them leap years
      {1, 3, 1900, 17593},   // 1900 is a leap year on this scale
      {1, 1, 1970, 43101},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DayNumber(c.day, c.month, c.year), c.number) << c.day << "-" << c.month << "-" << c.year;
}

TEST(DayNumberTest, NoCenturyException) {
  // 29 February exists in 1900 and 2100 on this scale, and the next day is 1 March.
  for (int year : {1900, 2000, 2100}) {
    EXPECT_EQ(DayNumberToDate(DayNumber(29, 2, year)), (Date{29, 2, year}));
    EXPECT_EQ(DayNumber(1, 3, year) - DayNumber(28, 2, year), 2);
  }
  EXPECT_EQ(DayNumber(1, 1, 1901) - DayNumber(1, 1, 1900), 366);
}

TEST(DayNumberTest, EveryDayFrom1852To2099RoundTripsAndFollowsTheDayBefore) {
  int32_t expected = 1;
  for (int year = 1852; year <= 2099; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= MonthLength(month, year); ++day, ++expected) {
        ASSERT_EQ(DayNumber(day, month, year), expected) << day << "-" << month << "-" << year;
        ASSERT_EQ(DayNumberToDate(expected), (Date{day, month, year})) << expected;
      }
    }
  }
}

TEST(DayNumberTest, NumbersBelowOneHaveNoDate) {
  EXPECT_EQ(DayNumberToDate(0), Date{});
  EXPECT_EQ(DayNumberToDate(-5), Date{});
}

}  // namespace
}  // namespace kx::clist
