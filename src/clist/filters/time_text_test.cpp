/*
 * Checks the local-time texts of 32-bit time values against literal strings. Every test names its
 * time zone with UseZone before it asks for a text, because the zone is state of the whole
 * process. DateOf, IsoOf and ShortOf lend the functions a buffer of exactly the declared size and
 * return the text as a string.
 */
#include "clist/filters/time_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace kx::clist {
namespace {

// Runs each test in a fixed time zone and restores the one before.
class TimeTextTest : public ::testing::Test {
 protected:
  void UseZone(const char* tz) {
    // The 1 replaces a TZ that is already set. tzset then makes the C library read the new value,
    // which localtime_r need not do by itself.
    setenv("TZ", tz, 1);
    tzset();
  }
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // An unset TZ and an empty one choose different zones, so the flag is kept apart from the
    // text.
    had_tz_ = tz != nullptr;
    // Copied, since a later setenv may invalidate the pointer from getenv.
    if (tz) saved_ = tz;
  }
  void TearDown() override {
    if (had_tz_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_tz_ = false;
  std::string saved_;
};

std::string DateOf(uint32_t t) {
  char out[kTimeDateTextSize];
  TimeToDateText(t, out);
  return out;
}
std::string IsoOf(uint32_t t) {
  char out[kTimeIsoTextSize];
  TimeToIsoText(t, out);
  return out;
}
std::string ShortOf(uint32_t t) {
  char out[kTimeShortDateSize];
  TimeToShortDate(t, out);
  return out;
}

TEST_F(TimeTextTest, UtcTexts) {
  UseZone("UTC");
  struct Case {
    uint32_t time;
    const char* date;
    const char* iso;
    const char* short_date;
  } cases[] = {
      {0, "01-01-1970", "1970-01-01T00:00:00", "       "},   // time 0 has no short date
      {1420466400, "05-01-2015", "2015-01-05T14:00:00", "05Jan15"},
      {951782400, "29-02-2000", "2000-02-29T00:00:00", "29Feb00"},
      {2147483647, "19-01-2038", "2038-01-19T03:14:07", "19Jan38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateOf(c.time), c.date) << c.time;
    EXPECT_EQ(IsoOf(c.time), c.iso) << c.time;
    EXPECT_EQ(ShortOf(c.time), c.short_date) << c.time;
  }
}

TEST_F(TimeTextTest, TimeZeroIsNewYear1970EastOfGreenwichAndNewYearsEveWestOfIt) {
  // POSIX offsets count westward: CET-1 is one hour ahead of UTC, EST5 five hours behind.
  UseZone("CET-1");
  EXPECT_EQ(DateOf(0), "01-01-1970");
  EXPECT_EQ(IsoOf(0), "1970-01-01T01:00:00");
  UseZone("EST5");
  EXPECT_EQ(DateOf(0), "31-12-1969");
  EXPECT_EQ(IsoOf(0), "1969-12-31T19:00:00");
}

TEST_F(TimeTextTest, LocalTimeFollowsSummerTime) {
  UseZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(IsoOf(1436961600), "2015-07-15T08:00:00");  // 12:00 UTC in summer
  EXPECT_EQ(IsoOf(1421323200), "2015-01-15T07:00:00");  // 12:00 UTC in winter
  EXPECT_EQ(ShortOf(1420430400), "04Jan15");            // 04:00 UTC is still the 4th
}

TEST_F(TimeTextTest, TimesBeyondSigned32BitsCannotBeConverted) {
  UseZone("UTC");
  // 0x80000000 is 2147483648, one more than the largest value in the table above.
  EXPECT_EQ(DateOf(0x80000000u), "**********");
  EXPECT_EQ(IsoOf(0x80000000u), "****-**-**T00:00:00");
  EXPECT_EQ(ShortOf(0x80000000u), "       ");  // below the stored-time offset: not reduced
}

TEST_F(TimeTextTest, StoredTimesFromTheEarlierOriginAreReducedForShortDates) {
  UseZone("UTC");
  EXPECT_EQ(ReduceStoredTime(2209100000u), 2209100000u);
  EXPECT_EQ(ReduceStoredTime(2209100001u), 1u);
  EXPECT_EQ(ReduceStoredTime(5u), 5u);
  // The sum, 3629566400, still fits an unsigned 32-bit value.
  EXPECT_EQ(ShortOf(2209100000u + 1420466400u), "05Jan15");
}

}  // namespace
}  // namespace kx::clist
