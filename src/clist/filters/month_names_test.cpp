/*
 * Checks each month in both languages, then the language values and the months just outside the
 * range.
 */
#include "clist/filters/month_names.h"

#include <gtest/gtest.h>

#include <cstring>

#include "suite/cp1252.h"

namespace kx::clist {
namespace {

TEST(MonthAbbreviationTest, EnglishAndFrench) {
  const char* english[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // These are UTF-8 literals, so the result is converted before it is compared.
  const char* french[] = {"jan", "fév", "mar", "avr", "mai", "jun",
                          "jul", "aoû", "sep", "oct", "nov", "déc"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_STREQ(MonthAbbreviation(m, 'E'), english[m - 1]);
    // Counted in bytes before conversion: callers may copy exactly three.
    EXPECT_EQ(std::strlen(MonthAbbreviation(m, 'F')), 3u);
    EXPECT_EQ(Cp1252ToUtf8(MonthAbbreviation(m, 'F')), french[m - 1]);
  }
}

TEST(MonthAbbreviationTest, LanguageValuesAndBadMonths) {
  for (char lang : {char(2), '2', 'F', 'f'}) EXPECT_STREQ(MonthAbbreviation(3, lang), "mar") << int(lang);
  // Values outside the French four fall back to English, unknown ones such as 'x' included.
  for (char lang : {char(0), char(1), '1', 'E', 'e', 'x'}) EXPECT_STREQ(MonthAbbreviation(3, lang), "Mar");
  EXPECT_STREQ(MonthAbbreviation(0, 'E'), "   ");
  EXPECT_STREQ(MonthAbbreviation(13, 'F'), "   ");
}

}  // namespace
}  // namespace kx::clist
