/*
 * Checks that a code is looked up in its own plan's table, with blanks for unused codes.
 */
#include "province.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(ProvinceTest, EachPlanHasItsOwnCodes) {
  // The last codes are 18 for plan 1 and 16 for the others, so 19 and 17 respectively test the
  // first code past the end.
  struct {
    int plan, code;
    const char* letters;
  } cases[] = {
      {1, 1, "QC"},  {1, 6, "ON"},  {1, 12, "NT"}, {1, 13, "  "}, {1, 17, "  "},
      {1, 18, "NU"}, {1, 19, "  "}, {1, 0, "  "},  {1, -1, "  "}, {2, 1, "  "},
      {2, 2, "QC"},  {2, 3, "NL"},  {2, 4, "NL"},  {2, 7, "NS"},  {2, 9, "ON"},
      {2, 16, "NU"}, {2, 17, "  "}, {3, 17, "  "}, {3, 16, "NU"}, {4, 13, "BC"},
      {4, 0, "  "},
  };
  for (auto c : cases)
    EXPECT_EQ(ProvinceLetters(c.plan, c.code), c.letters) << c.plan << "/" << c.code;
}

}  // namespace
}  // namespace kx::clist
