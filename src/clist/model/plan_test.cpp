/*
 * Checks that each plan's name parses back to the same plan.
 */
#include "plan.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(PlanTest, NamesAndNumbersRoundTrip) {
  for (int plan = 1; plan <= 4; ++plan) EXPECT_EQ(ParsePlan(PlanName(plan)), plan);
  EXPECT_EQ(PlanNumber(4), 5013);
  EXPECT_EQ(ParsePlan("t5013"), 4);
  // 4 is a plan code, not a return's number, so it is refused.
  EXPECT_EQ(ParsePlan("T4"), std::nullopt);
  EXPECT_EQ(ParsePlan(""), std::nullopt);
}

}  // namespace
}  // namespace kx::clist
