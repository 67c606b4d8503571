/*
 * Builds runs of entries byte by byte and checks both lookups on them, first with whole entries
 * and then with lengths that cut entries short. The strings are built with explicit lengths
 * because the data holds NUL bytes.
 */
#include "clist/filters/keyword_data.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::clist {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(KeywordDataTest, EntriesMatchByIdAndLeadingValue) {
  // 701 "12"; 0 "x"; 13270 after a 0xFB byte; 300 "-5".
  const std::string data = std::string("\xBD\x02" "12 kinds\0", 11) +
                           std::string("\x00\x00x\0", 4) +
                           std::string("\xD6\x33\xFB" "a@b.ca\0", 10) +
                           std::string("\x2C\x01-5\0", 5);
  struct Case {
    int id, value;
    bool has;
  };
  // Id 0 is refused although the data has such an entry, and -5 is refused although the text of
  // 300 starts with it.
  const Case cases[] = {{701, 0, true},  {701, 12, true},   {701, 13, false}, {0, 0, false},
                        {13270, 0, true}, {300, 0, true},   {300, -5, false}, {702, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(KeywordDataHas(Bytes(data), data.size(), c.id, c.value), c.has)
        << c.id << " " << c.value;
  EXPECT_EQ(KeywordDataValue(Bytes(data), data.size(), 13270), "a@b.ca");
  EXPECT_FALSE(KeywordDataValue(Bytes(data), data.size(), 9));
}

TEST(KeywordDataTest, ReadingStopsAtTheGivenLength) {
  const std::string data("\xBD\x02" "12\0" "\xD6\x33" "abc", 10);  // the last entry is cut
  EXPECT_EQ(KeywordDataValue(Bytes(data), data.size(), 13270), "abc");
  // Four bytes end after "12" and before its NUL, so the entry of 13270 is out of reach.
  EXPECT_FALSE(KeywordDataHas(Bytes(data), 4, 13270, 0));
  EXPECT_FALSE(KeywordDataHas(Bytes(data), 1, 701, 0));  // not even an id
  EXPECT_FALSE(KeywordDataHas(nullptr, 0, 701, 0));
}

}  // namespace
}  // namespace kx::clist
