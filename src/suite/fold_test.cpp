#include "fold.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(FoldTest, AccentedLettersOfBothCodePagesFoldToTheirBaseLetter) {
  struct Case {
    uint8_t in;
    char out;
  } cases[] = {
      {0xE9, 'E'}, {0x82, 'E'},  // é in Windows-1252 and in code page 850
      {0xA4, 'N'}, {0xF1, ' '},  // ñ in code page 850; 0xF1 is a blank
      {0xC7, 'C'}, {0xE7, 'C'}, {0xF4, 'O'}, {0xD4, 'O'}, {0xFC, 'U'},
      {'a', 'A'},  {'z', 'Z'},  {'1', '1'},  {0xFD, ' '}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldByte(c.in), uint8_t(c.out)) << int(c.in);
}

TEST(FoldTest, KeysCompareWithoutAccentsOrCase) {
  EXPECT_EQ(FoldKey("C\xF4t\xE9"), FoldKey("COTE"));
  EXPECT_EQ(FoldKey("cote  "), "COTE");
  EXPECT_EQ(FoldKey(std::string_view("AB\0CD", 5)), "AB");
  EXPECT_LT(FoldKey("COTE"), FoldKey("COTE A"));
}

}  // namespace
}  // namespace kx
