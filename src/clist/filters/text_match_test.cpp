#include "clist/filters/text_match.h"

#include <gtest/gtest.h>

#include <string>

#include "suite/cp1252.h"

namespace kx::clist {
namespace {

// Every accented letter of Windows-1252, and the French letters of code page 850, with the
// character each folds to. Letters are written in UTF-8 here and converted.
TEST(FoldCharTest, EveryAccentedLetterOfWindows1252) {
  struct Group {
    const char* letters;
    char folded;
  } groups[] = {
      {"ÀÁÂÃÄàáâãäå", 'A'},
      {"Çç", 'C'},
      {"ÈÉÊËèéêë", 'E'},
      {"ÌÍÎÏìíîï", 'I'},
      {"ÒÓÔÕÖòóôõö", 'O'},
      {"ÙÚÛÜùúûü", 'U'},
      // Letters whose byte is a graphic character in code page 850 keep that character's form.
      {"Å×Ø", '+'},
      {"Æ", '|'},
      {"Ð", '-'},
      {"Ñ", '='},
      {"ÝÞßæðñ÷øýþÿ", ' '},
      // 0x80-0x9F follow code page 850: Š is è there, Œ î, Ž Ä, š Ü; œ ž Ÿ are no letters.
      {"Š", 'E'},
      {"Œ", 'I'},
      {"Ž", 'A'},
      {"š", 'U'},
      {"œžŸ", ' '},
  };
  for (const auto& g : groups) {
    std::string bytes = Utf8ToCp1252(g.letters);
    for (char c : bytes)
      EXPECT_EQ(FoldChar(c), g.folded) << g.letters << " byte 0x" << std::hex << (int(c) & 0xFF);
  }
}

TEST(FoldCharTest, FrenchLettersOfCodePage850) {
  struct Case {
    unsigned char byte;
    char folded;
  } cases[] = {
      {0x80, 'C'}, {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'}, {0x84, 'A'}, {0x85, 'A'},
      {0x87, 'C'}, {0x88, 'E'}, {0x89, 'E'}, {0x8A, 'E'}, {0x8B, 'I'}, {0x8C, 'I'},
      {0x8D, 'I'}, {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x93, 'O'}, {0x94, 'O'},
      {0x95, 'O'}, {0x96, 'U'}, {0x97, 'U'}, {0x98, 'Y'}, {0x99, 'O'}, {0x9A, 'U'},
      {0xA0, 'A'}, {0xA1, 'I'}, {0xA2, 'O'}, {0xA3, 'U'}, {0xA4, 'N'}, {0xA5, 'N'},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldChar(char(c.byte)), c.folded) << int(c.byte);
}

TEST(FoldCharTest, AsciiLettersBecomeUpperCaseAndTheRestStays) {
  for (int c = 0; c < 128; ++c) {
    char expected = (c >= 'a' && c <= 'z') ? char(c - 32) : char(c);
    EXPECT_EQ(FoldChar(char(c)), expected) << c;
  }
  for (int c = 0xFD; c <= 0xFF; ++c) EXPECT_EQ(FoldChar(char(c)), ' ');
}

TEST(FoldCompareTest, ComparesFoldedCharactersOverTheCount) {
  std::string cote = Utf8ToCp1252("Côté");
  struct Case {
    std::string a, b;
    int count;
    int expected;
  } cases[] = {
      {cote, "COTE", 4, 0},
      {"abc", "ABD", 2, 0},
      {"abc", "ABD", 3, -1},
      {"ABD", "abc", 3, 1},
      {std::string("AB\0X", 4), std::string("AB\0Y", 4), 4, -1},  // a NUL does not end the comparison
      {"AB", "AB ", 3, -1},       // the NUL sorts before the blank
      {"x", "y", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FoldCompare(c.a.c_str(), c.b.c_str(), c.count), c.expected) << c.a << "|" << c.b;
}

TEST(FoldCompareTest, BytesAboveAsciiCompareByTheirFoldedForm) {
  // é folds to E, which sorts before F although 0xE9 is above 'F' as a byte.
  std::string e = Utf8ToCp1252("é");
  EXPECT_EQ(FoldCompare(e.c_str(), "F", 1), -1);
  EXPECT_EQ(FoldCompare("F", e.c_str(), 1), 1);
}

TEST(WildcardMatchTest, Cases) {
  struct Case {
    const char* text;
    const char* pattern;
    int count;
    bool match;
  } cases[] = {
      {"ABCD", "A*", 4, true},
      {"ABCD", "A?CD", 4, true},
      {"ABCD", "ABCE", 4, false},
      {"ABCD", "ABCE", 3, true},     // only the first three count
      {"abcd", "ABCD", 4, true},     // case folded
      {"ABCD", "*XYZ", 4, true},     // an asterisk first accepts everything
      {"ABCD", "????", 4, true},
      {"AB", "AB??", 4, true},       // "?" accepts the NUL and what follows it
      {"AB", "ABC*", 4, false},
      {"ABCD", "A*ZZ", 4, true},     // nothing after the asterisk is looked at
      {"", "", 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.count), c.match) << c.text << " ~ " << c.pattern;
  std::string cote = Utf8ToCp1252("CÔTÉ"), pattern = Utf8ToCp1252("cot?");
  EXPECT_TRUE(WildcardMatch(cote.c_str(), pattern.c_str(), 4));
}

}  // namespace
}  // namespace kx::clist
