#include "clist/common/resource_strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "clist/model/status_codes.h"
#include "suite/status_words.h"

namespace kx::clist {
namespace {

// The printf conversions of a format, in order ("%d", "%s"); "%%" is not one.
std::string Conversions(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t j = i + 1;
    while (j < text.size() && std::string("-+ #0123456789.l").find(text[j]) != std::string::npos)
      ++j;
    if (j < text.size() && text[j] != '%') out += text.substr(i, j - i + 1) + " ";
    i = j;
  }
  return out;
}

TEST(ResourceStringsTest, BothTablesAreSortedAndHoldTheSameNumbers) {
  for (auto table : {EnglishStrings(), FrenchStrings()}) {
    for (size_t i = 1; i < table.size(); ++i)
      EXPECT_LT(table[i - 1].id, table[i].id) << "out of order or twice: " << table[i].id;
  }
  for (const auto& e : EnglishStrings()) {
    EXPECT_TRUE(ResourceString(e.id, 'F')) << "no French text for " << e.id;
    EXPECT_NE(std::string(e.text), "") << e.id;
  }
  for (const auto& f : FrenchStrings()) {
    EXPECT_TRUE(ResourceString(f.id, 'E')) << "no English text for " << f.id;
    EXPECT_NE(std::string(f.text), "") << f.id;
  }
}

TEST(ResourceStringsTest, FormatsTakeTheSameArgumentsInBothLanguages) {
  for (const auto& e : EnglishStrings()) {
    auto fr = ResourceString(e.id, 'F');
    ASSERT_TRUE(fr) << e.id;
    EXPECT_EQ(Conversions(e.text), Conversions(*fr)) << e.id;
  }
  EXPECT_EQ(Conversions("%d of %-20s, 100%%"), "%d %-20s ");
}

// French puts a blank before a colon ("Filtre :"), and the filter messages show it so: the
// refused expression's reason follows "position 5 :".
TEST(ResourceStringsTest, FrenchColonsFollowABlank) {
  for (const auto& f : FrenchStrings()) {
    const std::string text = f.text;
    for (size_t at = text.find(':'); at != std::string::npos; at = text.find(':', at + 1))
      EXPECT_TRUE(at > 0 && text[at - 1] == ' ') << f.id << ": " << text;
  }
}

TEST(ResourceStringsTest, LooksUpByNumberAndLanguage) {
  EXPECT_EQ(ResourceString(58166, 'E'), "Client list");
  EXPECT_EQ(ResourceString(58166, 'F'), "Liste des clients");
  EXPECT_EQ(ResourceString(58166, 'f'), "Liste des clients");
  EXPECT_EQ(ResourceString(58609, 'F'), "\xC2ge");
  for (int missing : {0, -1, 1, 58599, 99999})
    for (char lang : {'E', 'F'}) EXPECT_FALSE(ResourceString(missing, lang)) << missing;
  // The filter catalogue recognises unused entries by exactly these names.
  EXPECT_EQ(ResourceString(kStrSpareFilter, 'E'), "SPARE FILTER");
  EXPECT_EQ(ResourceString(kStrSpareFilter, 'F'), "FILTRE LIBRE");
}

// A count of one (in French also of zero) is written in the singular.
// A database path of the system (UTF-8) is named in the texts' encoding, so it reads as it is
// spelled once the text is shown.
TEST(ResourceStringsTest, TheHeldDatabaseIsNamedAsItsPathIsSpelled) {
  for (char lang : {'E', 'F'}) {
    const std::string text = ClientsHeldByAnotherText("/tmp/H\xC3\xA9l\xC3\xA8ne/clients.db", lang);
    EXPECT_NE(text.find("/tmp/H\xE9l\xE8ne/clients.db"), std::string::npos) << text;
  }
}

TEST(ResourceStringsTest, CountsOfOneAreSingularInTheirLanguage) {
  struct Case {
    int id;
    long n;
    char lang;
    const char* text;
  } cases[] = {
      {58645, 1, 'E', "%d client merged."},    {58645, 2, 'E', "%d clients merged."},
      {58645, 0, 'E', "%d clients merged."},   {58645, 0, 'F', "%d client fusionn\xE9."},
      {58645, 1, 'F', "%d client fusionn\xE9."}, {58645, 2, 'F', "%d clients fusionn\xE9s."},
      {58662, 1, 'E', "%d client extracted"},  {58662, 5, 'F', "%d clients extraits"},
      {58680, 1, 'F', "%d client modifi\xE9."}, {58680, 3, 'E', "%d clients changed."},
      {58166, 1, 'E', "Client list"},  // not a count: unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResourceString(CountStringId(c.id, c.n, c.lang), c.lang), c.text)
        << c.id << " " << c.n << " " << c.lang;
}

// Every number the list and its batches show.
TEST(ResourceStringsTest, EveryNumberTheListShowsExists) {
  std::vector<int> used = {
      // kinds of return, search and jump, row builder, view
      58867, 58868, 58869, 58870, 58871, 301, 58538, 58539, 500, 58166, 34778, 34779, 946, 241,
      // column titles of the four plans
      58601, 57602, 58602, 58603, 58604, 58605, 58606, 58607, 58608, 58609, 58610, 58611,
      58612, 58613, 58614, 58615, 58616, 58617, 58618, 58619, 58620, 58621, 58622, 58623,
      58624, 58625, 58626, 58627, 58760, 59403, 58209, 58210, 1091, 83, 128, 493, 593, 594,
      595, 821, 822, 823, 824, 825,
      // style bar, list printing, batch actions
      240, 429, 430, 515, 682, 683, 1096, 1098, 58273, 58744, 159, 160, 161, 1071, 1131, 58675,
      58676, 58677, 58678, 58679, 58680, 58741, 58742, 58743, 58745, 58746, 58747, 58748,
      58811, 58812,
      // filters
      kStrNoFilter, kStrYourClientsOnly, kStrSpareFilter, kStrExprInvalid, kStrUnknownKeyword,
      kStrBadDate, kStrExprTooLong,
      // the column sort's progress, the marks
      kStrSortingByColumn, kStrMarksFull};
  for (int plan = 1; plan <= 4; ++plan)
    for (int mode = 1; mode <= 4; ++mode) used.push_back(StatusModeStringId(mode, plan));
  for (int item = 1; item <= 28; ++item)
    if (item != 16 && item != 17) used.push_back(StatusItemStringId(item));
  for (int code : {1, 2, 3, 4, 7, 33, 40, 41, 42, 43}) used.push_back(ExprErrorStringId(code));
  for (int id : used)
    for (char lang : {'E', 'F'}) EXPECT_TRUE(ResourceString(id, lang)) << id << " " << lang;
}

// Every status code the suite derives has a text in both languages that fits the list's
// 50-character status fields; so does every status variant of a return not started.
TEST(ResourceStringsTest, EveryStatusCodeHasATextThatFits) {
  std::set<int> codes = {47};  // an accepted return still to print (the row's adjustment)
  for (int n = 0; n < 32; ++n)
    for (int m = n; m < 32; ++m)
      for (int a = 0; a < 16; ++a)
        for (int queue : {0, 5}) {
          int s[4];
          uint32_t bits = (1u << n) | (1u << m);
          StatusFromBits(&s[0], &s[1], &s[2], &s[3], n < 4 ? bits : 0, bits, queue, a, a, a, a);
          for (int v : s) codes.insert(v);
        }
  codes.erase(0);  // not started: by variant, below
  for (int plan = 1; plan <= 4; ++plan) {
    std::set<int> ids;
    for (int code : codes) ids.insert(StatusStringId(code, 0, plan));
    for (int variant = 0; variant <= 15; ++variant) ids.insert(StatusStringId(0, variant, plan));
    for (int id : ids)
      for (char lang : {'E', 'F'}) {
        auto text = ResourceString(id, lang);
        ASSERT_TRUE(text) << "status string " << id << " " << lang;
        EXPECT_LE(text->size(), 50u) << id << " " << lang;
      }
  }
}

}  // namespace
}  // namespace kx::clist
