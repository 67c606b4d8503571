/*
 * Runs the flag helpers on one growing set, then on a full set with numbers just outside both
 * ends.
 */
#include "clist/filters/flag_bits.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(FlagBitsTest, BitZeroIsTheMostSignificant) {
  uint32_t set = 0;
  SetFlagBit(0, set);
  EXPECT_EQ(set, 0x80000000u);
  SetFlagBit(31, set);
  EXPECT_EQ(set, 0x80000001u);
  SetFlagBit(4, set);
  // Bit 4 is 0x80000000 >> 4 = 0x08000000, added to the two end bits.
  EXPECT_EQ(set, 0x88000001u);
  EXPECT_TRUE(TestFlagBit(4, set));
  EXPECT_FALSE(TestFlagBit(5, set));
  ClearFlagBit(0, set);
  EXPECT_EQ(set, 0x08000001u);
}

TEST(FlagBitsTest, NumbersOutsideTheSetChangeNothing) {
  // With every bit set, a wrongly cleared one would show.
  uint32_t set = 0xFFFFFFFFu;
  ClearFlagBit(32, set);
  ClearFlagBit(-1, set);
  EXPECT_EQ(set, 0xFFFFFFFFu);
  EXPECT_FALSE(TestFlagBit(32, set));
  EXPECT_FALSE(TestFlagBit(-1, set));
}

}  // namespace
}  // namespace kx::clist
