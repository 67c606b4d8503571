#include "cp1252.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(Cp1252Test, KnownCharactersBothWays) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9", "\xE9"},            // é
      {"\xC3\x89", "\xC9"},            // É
      {"\xE2\x82\xAC", "\x80"},        // €
      {"\xC5\x93", "\x9C"},            // œ
      {"\xC5\xB8", "\x9F"},            // Ÿ
      {"\xE2\x80\x99", "\x92"},        // right single quotation mark
      {"\xC2\xA0", "\xA0"},            // no-break space
      {"\xC3\xBF", "\xFF"},            // ÿ
      {"f\xC3\xA9v", "f\xE9v"},
  };
  for (const auto& c : cases) {
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossless), c.cp1252) << c.utf8;
    EXPECT_TRUE(lossless);
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
  }
}

TEST(Cp1252Test, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  bool lossless = false;
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &lossless), all);
  EXPECT_TRUE(lossless);
}

TEST(Cp1252Test, UnmappableAndMalformedInputBecomesQuestionMarks) {
  struct Case {
    std::string utf8;
    const char* cp1252;
  } cases[] = {
      {"\xE4\xB8\xAD", "?"},              // a CJK character
      {"\xF0\x9F\x98\x80x", "?x"},        // an emoji, then x
      {"a\xFF" "b", "a?b"},               // a byte that begins nothing
      {"\xC3", "?"},                      // cut short
      {"\xC3(", "?("},                    // bad continuation
      {"\xC0\xAF", "??"},                 // overlong form of '/'
      {"\xED\xA0\x80", "???"},            // a surrogate
  };
  for (const auto& c : cases) {
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossless), c.cp1252) << c.utf8;
    EXPECT_FALSE(lossless);
  }
}

}  // namespace
}  // namespace kx
