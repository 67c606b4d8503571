#include "row_dates.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(RowDatesTest, DateFieldByPlan) {
  EXPECT_EQ(DateField(1, 19800517, false), "1980-05-17");
  EXPECT_EQ(DateField(1, 19800517, true), "1980-05-17");
  EXPECT_EQ(DateField(2, 20231231, false), "Dec31");
  EXPECT_EQ(DateField(2, 20231231, true), "d\xE9" "c31");
  EXPECT_EQ(DateField(3, 20230228, true), "f\xE9v28");
  EXPECT_EQ(DateField(4, 20230605, false), "Jun05");
  EXPECT_EQ(DateField(3, 20231305, false), "   05");
}

TEST(RowDatesTest, AgeInTheListYear) {
  struct {
    int32_t date;
    const char* age;
  } cases[] = {
      {19800517, "43"}, {18500101, ""},   {18501231, ""}, {18510101, "172"},
      {20230101, "0"},  {20250101, "0"},  {0, ""},
  };
  for (auto c : cases) EXPECT_EQ(AgeField(2023, c.date), c.age) << c.date;
}

}  // namespace
}  // namespace kx::clist
