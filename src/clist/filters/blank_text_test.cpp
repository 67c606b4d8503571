/*
 * Checks the blank helpers on small local buffers, with the edge inputs next to the ordinary ones:
 * null, empty, all blanks, a zero length and a zero size. Buffers are filled with marker
 * characters where a missing or a stray write has to show.
 */
#include "clist/filters/blank_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kx::clist {
namespace {

TEST(BlankTextTest, IsBlank) {
  EXPECT_TRUE(IsBlank(nullptr));
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank("  x "));
  EXPECT_FALSE(IsBlank("\t"));  // only the blank is blank
}

TEST(BlankTextTest, TrimBothEnds) {
  struct Case {
    const char* in;
    const char* right;
    const char* left;
  } cases[] = {
      {"  ab c  ", "  ab c", "ab c  "},
      {"abc", "abc", "abc"},
      {"    ", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::strcpy(buf, c.in);
    EXPECT_EQ(TrimRight(buf), int(std::strlen(c.right)));
    EXPECT_STREQ(buf, c.right);
    // TrimRight has already changed buf, so TrimLeft needs a fresh copy of the input.
    std::strcpy(buf, c.in);
    TrimLeft(buf);
    EXPECT_STREQ(buf, c.left);
  }
  EXPECT_EQ(TrimRight(nullptr), 0);
}

TEST(BlankTextTest, PadRightFillsOrCutsAndTerminates) {
  char buf[8];
  // After the strcpy, bytes 3 to 7 still hold 'x', so blanks or a NUL that PadRight failed to
  // write would show.
  std::memset(buf, 'x', sizeof buf);
  std::strcpy(buf, "ab");
  PadRight(buf, 5);
  // Six bytes are compared, so the NUL at index 5 is part of the check.
  EXPECT_EQ(std::string(buf, 6), std::string("ab   \0", 6));
  std::strcpy(buf, "abcdefg");
  PadRight(buf, 3);
  EXPECT_STREQ(buf, "abc");
  std::strcpy(buf, "abc");
  PadRight(buf, 0);
  EXPECT_STREQ(buf, "");
}

TEST(BlankTextTest, CopyBoundedNeverOverrunsAndAlwaysTerminates) {
  char buf[4];
  EXPECT_EQ(CopyBounded(buf, "abcdef", sizeof buf), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(CopyBounded(buf, "ab", sizeof buf), 2u);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(CopyBounded(buf, nullptr, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");
  // With size 0 not even a NUL may be written, so the marker must survive; size 1 has room for the
  // NUL alone.
  buf[0] = 'z';
  EXPECT_EQ(CopyBounded(buf, "abc", 0), 0u);
  EXPECT_EQ(buf[0], 'z');
  EXPECT_EQ(CopyBounded(buf, "abc", 1), 0u);
  EXPECT_STREQ(buf, "");
}

}  // namespace
}  // namespace kx::clist
