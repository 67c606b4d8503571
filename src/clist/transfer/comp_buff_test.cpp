#include "clist/transfer/comp_buff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::clist {
namespace {

TEST(XferCrcTest, IsTheStandardCrc32) {
  const std::string check = "123456789";
  EXPECT_EQ(XferCrc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  EXPECT_EQ(XferCrc32(nullptr, 0), 0u);
}

TEST(CompBuffTest, ExpandsBackOnlyToTheLengthItHad) {
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i % 17);
  std::vector<uint8_t> packed(6000), back(6000);
  size_t n = 0;
  ASSERT_TRUE(CompBuff(data.data(), data.size(), packed.data(), packed.size(), &n));
  EXPECT_LT(n, data.size());
  ASSERT_TRUE(DecompBuff(packed.data(), n, back.data(), back.size(), data.size()));
  back.resize(data.size());
  EXPECT_EQ(back, data);
  // A length that is not the data's, a buffer too small, or damaged data is refused.
  EXPECT_FALSE(DecompBuff(packed.data(), n, back.data(), back.size(), data.size() - 1));
  EXPECT_FALSE(DecompBuff(packed.data(), n, back.data(), 100, data.size()));
  packed[n / 2] ^= 0x40;
  EXPECT_FALSE(DecompBuff(packed.data(), n, back.data(), back.size(), data.size()));
  // No room for the result: stored as read instead.
  EXPECT_FALSE(CompBuff(data.data(), data.size(), packed.data(), 4, &n));
}

}  // namespace
}  // namespace kx::clist
