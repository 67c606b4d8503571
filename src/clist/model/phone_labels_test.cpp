/*
 * Checks the label chosen for a telephone number by position, plan and interface language, and the
 * padding after the number.
 */
#include "phone_labels.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(PhoneLabelsTest, LabelsFollowThePlanAndTheInterfaceLanguage) {
  // The number has 12 characters, so three blanks follow it to make 15.
  struct {
    int which, plan;
    bool french;
    const char* text;
  } cases[] = {
      {1, 1, false, "H: 514 555-0101   "}, {1, 1, true, "M : 514 555-0101   "},
      {1, 2, false, "N: 514 555-0101   "}, {1, 3, true, "N : 514 555-0101   "},
      {2, 1, false, "W: 514 555-0101   "}, {2, 2, true, "T: 514 555-0101   "},
      {3, 1, true, "C: 514 555-0101   "},  {3, 4, false, "F: 514 555-0101   "},
  };
  for (auto c : cases)
    EXPECT_EQ(PhoneField(c.which, c.plan, c.french, "514 555-0101"), c.text)
        << c.which << "/" << c.plan << "/" << c.french;
  // An empty number still gets its label and 15 blanks.
  EXPECT_EQ(PhoneField(2, 1, false, ""), "W: " + std::string(15, ' '));
}

}  // namespace
}  // namespace kx::clist
