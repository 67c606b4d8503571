/*
 * Checks the date text of each plan and the age text, including dates that no calendar has.
 */
#include "row_dates.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace kx::clist {
namespace {

TEST(RowDatesTest, DateFieldByPlan) {
  EXPECT_EQ(DateField(1, 19800517, false), "1980-05-17");
  EXPECT_EQ(DateField(1, 19800517, true), "1980-05-17");
  EXPECT_EQ(DateField(2, 20231231, false), "Dec31");
  EXPECT_EQ(DateField(2, 20231231, true), "d\xE9" "c31");
  EXPECT_EQ(DateField(3, 20230228, true), "f\xE9v28");
  EXPECT_EQ(DateField(4, 20230605, false), "Jun05");
  // Month 13 has no name: three blanks replace it and the day is still written.
  EXPECT_EQ(DateField(3, 20231305, false), "   05");
}

// Dates a damaged record may hold are written as printf writes them.
TEST(RowDatesTest, OutOfRangeDatesAsPrintfWritesThem) {
  // 99999999 and 100000000 lie on either side of the switch to snprintf in DateField; both ways
  // must write the same text.
  for (int32_t d : {0, 5, 99999999, 100000000, -20230101, -5, INT32_MAX, INT32_MIN}) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%4.4d-%2.2d-%2.2d", d / 10000, d / 100 % 100, d % 100);
    EXPECT_EQ(DateField(1, d, false), buf) << d;
  }
}

TEST(RowDatesTest, AgeInTheListYear) {
  struct {
    int32_t date;
    const char* age;
  } cases[] = {
      {19800517, "43"}, {18500101, ""},   {18501231, ""}, {18510101, "172"},
      {20230101, "0"},  {20250101, "0"},  {0, ""},
  };
  // For 2025 the difference is -2, which is shown as 0.
  for (auto c : cases) EXPECT_EQ(AgeField(2023, c.date), c.age) << c.date;
}

}  // namespace
}  // namespace kx::clist
