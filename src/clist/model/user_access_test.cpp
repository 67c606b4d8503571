#include "clist/model/user_access.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(UserAccessTest, PatternAndListWildcardsSitOnOppositeSides) {
  struct Case {
    const char* left;   // the pattern, or the user list
    const char* right;  // the user id
    bool pattern, list;
  };
  const Case cases[] = {
      {"ADM", "adm", true, true},       // letters without regard to case
      {"ADM", "ADMX", false, false},    // a shorter id ends at its blank
      {"A*", "ABCD", true, false},      // '*' in the pattern; in a list token it is a letter
      {"ABCD", "A*", false, true},      // ... and the client's '*' accepts the token
      {"A?C", "ABC", true, false},
      {"ABC", "A?C", false, true},
      {"", "", true, false},            // an empty list has no token
      {"AB", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " / " + c.right);
    EXPECT_EQ(UserPatternMatches(c.left, c.right), c.pattern);
    EXPECT_EQ(UserListAccepts(c.left, c.right), c.list);
  }
}

TEST(UserAccessTest, AnyTokenOfTheListBetweenItsSeparatorsMayAccept) {
  EXPECT_TRUE(UserListAccepts("JOE, ANN;BOB", "ANN"));
  EXPECT_TRUE(UserListAccepts(" ,.;/|BOB|", "BOB"));
  EXPECT_FALSE(UserListAccepts("JOE ANN", "BOB"));
  EXPECT_FALSE(UserListAccepts(" ,;", "BOB"));
}

}  // namespace
}  // namespace kx::clist
