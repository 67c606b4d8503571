/*
 * Checks writing, splitting and normalising of date texts, mostly through tables of inputs with
 * expected results. Accepted and refused inputs have separate tables: the first also compares the
 * rewritten text, the second only the error position. Each row carries its own tax year and
 * zero-day and zero-month switches, since the same text can pass or fail depending on them.
 */
#include "clist/filters/date_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kx::clist {
namespace {

TEST(DateTextTest, FixedForm) {
  char out[kDateTextSize];
  DateText(5, 3, 2015, out);
  EXPECT_STREQ(out, "05-03-2015");
  DateText(31, 12, 1852, out);
  EXPECT_STREQ(out, "31-12-1852");
  DateText(0, 0, 1999, out);
  EXPECT_STREQ(out, "00-00-1999");
}

// The expected 398 for 1 February 1853 is a fixed number: 366 days of 1852, 31 of January, and 1.
// Rows with year 0 or 1851 still split into their parts but give day number 0, as the scale starts
// in 1852.
TEST(DateTextTest, SplitAndDayNumber) {
  struct Case {
    const char* text;
    Date date;
    int32_t number;
  } cases[] = {
      {"15-03-2015", {15, 3, 2015}, DayNumber(15, 3, 2015)},
      {"1/2/1853", {1, 2, 1853}, 398},
      {"  07 . 11 . 1900", {7, 11, 1900}, DayNumber(7, 11, 1900)},
      {"15-03-201599", {15, 3, 2015}, DayNumber(15, 3, 2015)},  // at most 4 year digits
      {"15-03", {15, 3, 0}, 0},                                 // no year: no day number
      {"01-01-1851", {1, 1, 1851}, 0},
  };
  for (const auto& c : cases) {
    // The parts are compared apart from the number, so a failure shows whether the splitting or
    // the day count is wrong.
    EXPECT_EQ(SplitDateText(c.text), c.date) << c.text;
    EXPECT_EQ(TextToDayNumber(c.text), c.number) << c.text;
  }
  EXPECT_EQ(TextToDayNumber(""), 0);
  EXPECT_EQ(TextToDayNumber("   "), 0);
  EXPECT_EQ(TextToDayNumber(nullptr), 0);
}

struct NormaliseCase {
  const char* in;
  int tax_year;
  bool day0, month0;
  int result;
  const char* out;  // the text afterwards (when accepted)
};

TEST(NormaliseDateTextTest, AcceptedForms) {
  // Several rows pass through more than one step. "15-03-15yy" is first cut to "15-03-15", and 15
  // then becomes 2015 because it is not above 20. "  15-03-2015" must not be widened: its fourth
  // character is a digit before a separator, but another digit follows. "2015" needs both
  // switches, as it turns into day 0 and month 0.
  const NormaliseCase cases[] = {
      {"15-03-2015", 2015, false, false, 0, "15-03-2015"},
      {"15031999", 2015, false, false, 0, "15-03-1999"},
      {"150399", 2015, false, false, 0, "15-03-1999"},
      {"150320", 2015, false, false, 0, "15-03-2020"},   // 20 is within 5 years of 2015
      {"150321", 2015, false, false, 0, "15-03-1921"},   // 21 is not
      {"150305", 1995, false, false, 0, "15-03-1905"},   // before 2000 always 19yy
      {"15-03-00", 1999, false, false, 0, "15-03-1900"},
      {"15-03-00", 2015, false, false, 0, "15-03-2000"},
      {"15-03-aaaa", 2015, false, false, 0, "15-03-2015"},
      {"15-03-YYYY", 2016, false, false, 0, "15-03-2016"},
      {"15-03-15yy", 2015, false, false, 0, "15-03-2015"},
      {"15-03-99AA", 2015, false, false, 0, "15-03-1999"},
      {"15/3/2015", 2015, false, false, 0, "15-03-2015"},
      {"5 /3 /2015", 2015, false, false, 0, "05-03-2015"},  // one-digit fields of a mask
      {"15 03 2015   ", 2015, false, false, 0, "15-03-2015"},
      {"  15-03-2015", 2015, false, false, 0, "15-03-2015"},
      {"15- 03- 2015", 2015, false, false, 0, "15-03-2015"},
      {"2015", 2015, true, true, 0, "00-00-2015"},
      {"00-03-2015", 2015, true, false, 0, "00-03-2015"},
      {"31-00-2015", 2015, false, true, 0, "31-00-2015"},
      {"29-02-2000", 2015, false, false, 0, "29-02-2000"},
      {"29-02-2016", 2015, false, false, 0, "29-02-2016"},
      {"01-01-1852", 2015, false, false, 0, "01-01-1852"},
      {"31-12-2099", 2015, false, false, 0, "31-12-2099"},
      {"", 2015, false, false, 0, ""},
      {"    ", 2015, false, false, 0, ""},
  };
  for (const auto& c : cases) {
    // The untrimmed input can be longer than a finished date: "15 03 2015   " has 13 characters
    // and needs 14 bytes, more than kDateTextSize.
    char buf[kDateTextSize + 8];
    std::strcpy(buf, c.in);
    EXPECT_EQ(NormaliseDateText(buf, c.day0, c.month0, c.tax_year), c.result) << c.in;
    // A blank input must come back as the empty text, not merely return 0.
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST(NormaliseDateTextTest, ErrorPositions) {
  // Positions count from 1, so a year starting at index 6 gives 7. "1931" is not expanded, is read
  // whole as the day, and the missing year is reported just past its end, at 5. "2015" gives 4 and
  // not 1 because the month is checked before the day. The two rows with 11 fail in different
  // places: 'x' in the character scan, the last '-' in the check after the year.
  const NormaliseCase cases[] = {
      {"31-04-2015", 2015, false, false, 1, nullptr},
      {"29-02-2015", 2015, false, false, 1, nullptr},
      {"29-02-1900", 2015, false, false, 1, nullptr},  // not a leap year by the Gregorian rule
      {"32-01-2015", 2015, false, false, 1, nullptr},
      {"00-03-2015", 2015, false, false, 1, nullptr},
      {"32-00-2015", 2015, false, true, 1, nullptr},
      {"15-13-2015", 2015, false, false, 4, nullptr},
      {"15-00-2015", 2015, false, false, 4, nullptr},
      {"2015", 2015, false, false, 4, nullptr},        // 00 00 2015 without month 0
      {"15-03-1850", 2015, false, false, 7, nullptr},
      {"15-03-2100", 2015, false, false, 7, nullptr},
      {"15-03-201", 2015, false, false, 7, nullptr},
      {"15-03-", 2015, false, false, 7, nullptr},
      {"15-03-00", 1998, false, false, 7, nullptr},    // year 0 refused before 1999
      {"15-03-aaaa", 1998, false, false, 7, nullptr},  // no tax year to put in
      {"15.03.2015", 2015, false, false, 3, nullptr},
      {"15-03-2015x", 2015, false, false, 11, nullptr},
      {"15-03-2015-", 2015, false, false, 11, nullptr},
      {"1931", 2015, false, false, 5, nullptr},        // outside 1932-2049: no year found
      {"15", 2015, false, false, 3, nullptr},
  };
  for (const auto& c : cases) {
    char buf[kDateTextSize + 8];
    std::strcpy(buf, c.in);
    // Only the position is compared; the buffer's content after a refusal is not part of this
    // test.
    EXPECT_EQ(NormaliseDateText(buf, c.day0, c.month0, c.tax_year), c.result) << c.in;
  }
}

// Guards the length check in the widening step. Moving the '5' to index 1 would overwrite the NUL
// and join the text to the 'x' bytes behind it.
TEST(NormaliseDateTextTest, OneCharacterDoesNotReachPastItsEnd) {
  char buf[kDateTextSize] = "5";
  // Filling starts at index 2 so that the NUL at index 1 stays.
  std::memset(buf + 2, 'x', sizeof buf - 2);
  EXPECT_NE(NormaliseDateText(buf, false, false, 2015), 0);
  EXPECT_STREQ(buf, "5");
}

}  // namespace
}  // namespace kx::clist
