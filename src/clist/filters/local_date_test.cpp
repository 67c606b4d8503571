#include "clist/filters/local_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace kx::clist {
namespace {

// The date in a zone, against localtime_r, for times spread over the whole range and around
// each change of the clocks (whole hours, half hours, zones east and west of UTC).
class LocalDateTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (tz) saved_ = tz;
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  bool hadTz_ = false;
  std::string saved_;
};

TEST_P(LocalDateTest, GivesTheDateLocaltimeGives) {
  auto check = [](uint32_t t) {
    std::time_t tt = std::time_t(t);
    std::tm tm;
    ASSERT_TRUE(localtime_r(&tt, &tm));
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(LocalDate(t, &y, &m, &d)) << t;
    EXPECT_EQ(y, tm.tm_year + 1900) << t;
    EXPECT_EQ(m, tm.tm_mon + 1) << t;
    EXPECT_EQ(d, tm.tm_mday) << t;
  };
  for (uint32_t t = 0; t < 0x7FFFFFFFu - 7777777u; t += 7777777u) check(t);
  check(0x7FFFFFFFu);
  // Every 15 minutes of 2024 and 2025, the days of the clock changes included, twice (the
  // second time from the days kept).
  for (int pass = 0; pass < 2; ++pass)
    for (uint32_t t = 1704067200u; t < 1767225600u; t += 900u) check(t);
  int y = 0, m = 0, d = 0;
  EXPECT_FALSE(LocalDate(0x80000000u, &y, &m, &d));
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalDateTest,
                         ::testing::Values("UTC0", "EST5EDT,M3.2.0,M11.1.0",
                                           "NST3:30NDT,M3.2.0,M11.1.0",
                                           "LHST-10:30LHDT-11,M10.1.0,M4.1.0", "JST-9",
                                           "BRT3BRST,M10.3.0/0,M2.3.0/0"));

}  // namespace
}  // namespace kx::clist
