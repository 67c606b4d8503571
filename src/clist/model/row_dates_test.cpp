#include "row_dates.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

bool Utc(int64_t s, std::tm* out) {
  std::time_t t = std::time_t(s);
  return gmtime_r(&t, out) != nullptr;
}

TEST(RowDatesTest, MonthNamesInBothLanguages) {
  EXPECT_EQ(MonthAbbrev(1, false), "Jan");
  EXPECT_EQ(MonthAbbrev(2, true), "f\xE9v");
  EXPECT_EQ(MonthAbbrev(8, true), "ao\xFB");
  EXPECT_EQ(MonthAbbrev(12, false), "Dec");
  EXPECT_EQ(MonthAbbrev(12, true), "d\xE9" "c");
  EXPECT_EQ(MonthAbbrev(0, false), "   ");
  EXPECT_EQ(MonthAbbrev(13, true), "   ");
}

TEST(RowDatesTest, DateFieldByPlan) {
  EXPECT_EQ(DateField(1, 19800517, false), "1980-05-17");
  EXPECT_EQ(DateField(2, 20231231, false), "Dec31");
  EXPECT_EQ(DateField(2, 20231231, true), "d\xE9" "c31");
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

TEST(RowDatesTest, ShortActivityDate) {
  const uint32_t jan5_2015 = 1420416000;  // 2015-01-05 00:00 UTC
  EXPECT_EQ(ShortActivityDate(jan5_2015, Utc), "05Jan15");
  EXPECT_EQ(ShortActivityDate(jan5_2015 + 2209100000u, Utc), "05Jan15");
  EXPECT_EQ(ShortActivityDate(0, Utc), "       ");
  EXPECT_EQ(ShortActivityDate(2209100000u, Utc).size(), 7u);  // not reduced, still converted
  EXPECT_EQ(ShortActivityDate(jan5_2015, [](int64_t, std::tm*) { return false; }), "       ");
  EXPECT_EQ(ShortActivityDate(1704067199, Utc), "31Dec23");
}

}  // namespace
}  // namespace kx::clist
