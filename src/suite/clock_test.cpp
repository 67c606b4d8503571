/*
 * Checks the default clock, its replacement and reset, and the nesting of scopes.
 */
#include "clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kx {
namespace {

TEST(ClockTest, SystemClockByDefaultAndAfterReset) {
  int64_t before = int64_t(std::time(nullptr));
  int64_t now = Now();
  // Real time moves on during the test, so the reading is bracketed rather than compared for
  // equality.
  EXPECT_GE(now, before);
  EXPECT_LE(now, int64_t(std::time(nullptr)));
  FixedClock fixed(42);
  SetClock(&fixed);
  EXPECT_EQ(Now(), 42);
  SetClock(nullptr);
  EXPECT_GE(Now(), before);
}

TEST(ClockTest, ScopedClocksNestAndRestore) {
  FixedClock outer(1000), inner(2000);
  {
    ScopedClock a(outer);
    EXPECT_EQ(Now(), 1000);
    // The installed clock is referenced, not copied, so advancing it shows at once.
    outer.Advance(5);
    EXPECT_EQ(Now(), 1005);
    {
      ScopedClock b(inner);
      EXPECT_EQ(Now(), 2000);
    }
    EXPECT_EQ(Now(), 1005);
  }
  EXPECT_NE(&CurrentClock(), static_cast<const Clock*>(&outer));
}

}  // namespace
}  // namespace kx
