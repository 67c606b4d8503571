/*
 * Converts between date texts, date parts and day numbers. NormaliseDateText first lets three
 * helpers rewrite the typed text in place, in a fixed order: widen one-digit fields, resolve year
 * placeholders, split a run of digits. It then parses the separated result, checks year, month and
 * day, and writes the fixed form through DateText. SplitDateText is the lenient reader behind
 * TextToDayNumber and checks no ranges.
 */
#include "clist/filters/date_text.h"

#include <cstdio>
#include <cstring>

#include "clist/filters/blank_text.h"

namespace kx::clist {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to `max_digits` digits at text[*i], advancing *i past them; large values saturate.
// *count (when given) receives the number of digits read.
int ReadNumber(const char* text, int* i, int max_digits = 1 << 30, int* count = nullptr) {
  int value = 0, n = 0;
  while (n < max_digits && IsDigit(text[*i])) {
    // Further digits are consumed but no longer added, so the value stays at or below 999999999
    // and cannot overflow an int.
    if (value < 100000000) value = value * 10 + (text[*i] - '0');
    ++*i;
    ++n;
  }
  if (count) *count = n;
  return value;
}

bool EqualsIgnoringCase(const char* text, const char* lower, int n) {
  // Setting bit 0x20 maps ASCII capitals to small letters, so `lower` must hold small letters
  // only.
  for (int i = 0; i < n; ++i)
    if ((text[i] | 0x20) != lower[i]) return false;
  return true;
}

// Typed dates follow the Gregorian rule, unlike the day numbers: 29-02-1900 is refused here
// although DayNumber counts that day.
bool IsGregorianLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int GregorianMonthLength(int month, int year) {
  static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 0) return 31;
  return kLength[month - 1] + (month == 2 && IsGregorianLeap(year) ? 1 : 0);
}

// A one-digit day or month followed by a placeholder blank ("5 /") becomes two digits ("05/").
void WidenOneDigitFields(char* text, int len) {
  auto digit = [&](int i) { return i < len && IsDigit(text[i]); };
  // "5 /3 /2015" becomes "05/03/2015" in the two steps. The look at the following character leaves
  // "5/3/2015" alone, where widening would overwrite the separator.
  if (len >= 2 && !digit(1) && digit(0) && !digit(2)) {
    text[1] = text[0];
    text[0] = '0';
  }
  if (len > 4 && !digit(4) && digit(3) && !digit(5)) {
    text[4] = text[3];
    text[3] = '0';
  }
}

// "dd-mm-aaaa" / "dd-mm-yyyy" name the tax year; "dd-mm-YYaa" keeps "YY" as a two-digit year.
int ReplaceYearPlaceholder(char* text, int len, int tax_year) {
  // The fixed offsets 6 and 8 below hold only for a ten-character text.
  if (len != 10) return len;
  bool digits = IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[3]) && IsDigit(text[4]);
  if (digits && tax_year > 1998 &&
      (EqualsIgnoringCase(text + 6, "aaaa", 4) || EqualsIgnoringCase(text + 6, "yyyy", 4))) {
    char year[8];
    std::snprintf(year, sizeof year, "%04d", tax_year % 10000);
    std::memcpy(text + 6, year, 4);
  }
  if ((EqualsIgnoringCase(text + 8, "aa", 2) || EqualsIgnoringCase(text + 8, "yy", 2)) &&
      IsDigit(text[6]) && IsDigit(text[7])) {
    text[8] = 0;
    return 8;
  }
  return len;
}

// Digits only: "yyyy" (1932-2049) becomes "00 00 yyyy"; "ddmmyy" and "ddmmyyyy" get blanks
// between day, month and year.
void SeparateDigitsOnly(char* text, int len) {
  for (int i = 0; i < len; ++i)
    if (!IsDigit(text[i])) return;
  // "2015" becomes "00 00 2015", which passes later only if both day 0 and month 0 are allowed.
  // Four digits outside the range stay as they are and are then read as a day without a year.
  if (len == 4) {
    int i = 0, year = ReadNumber(text, &i);
    if (year >= 1932 && year <= 2049) {
      char tmp[kDateTextSize];
      std::snprintf(tmp, sizeof tmp, "00 00 %.4s", text);
      std::memcpy(text, tmp, sizeof tmp);
    }
  } else if (len == 6 || len == 8) {
    // The new text is built aside because `text` is also its source: "150399" gives "15 03 99".
    char tmp[kDateTextSize];
    std::snprintf(tmp, sizeof tmp, "%.2s %.2s %s", text, text + 2, text + 4);
    std::memcpy(text, tmp, sizeof tmp);
  }
}

}  // namespace

void DateText(int day, int month, int year, char* out) {
  char buf[40];
  // Three ints at full width need 36 bytes, so buf holds them all; CopyBounded then cuts to 10
  // characters.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%d", day, month, year);
  CopyBounded(out, buf, kDateTextSize);
}

Date SplitDateText(const char* text) {
  Date d;
  if (!text) return d;
  int i = 0;
  while (text[i] == ' ') ++i;
  // Separators are needed here: "15032015" is read as one large day, with month and year 0.
  d.day = ReadNumber(text, &i);
  while (text[i] && !IsDigit(text[i])) ++i;
  d.month = ReadNumber(text, &i);
  while (text[i] && !IsDigit(text[i])) ++i;
  d.year = ReadNumber(text, &i, 4);
  return d;
}

int32_t TextToDayNumber(const char* text) {
  if (IsBlank(text)) return 0;
  Date d = SplitDateText(text);
  return DayNumber(d.day, d.month, d.year);
}

// The helpers work in place, so a refused text may come back altered, and the returned position
// counts in the altered text.
int NormaliseDateText(char* text, bool allow_day0, bool allow_month0, int tax_year) {
  int len = TrimRight(text);
  if (len == 0) return 0;
  WidenOneDigitFields(text, len);
  len = ReplaceYearPlaceholder(text, len, tax_year);
  SeparateDigitsOnly(text, len);

  for (int i = 0; text[i]; ++i)
    if (!std::strchr("1234567890/- ", text[i])) return i + 1;

  int i = 0;
  while (text[i] == ' ') ++i;
  int day = ReadNumber(text, &i);
  // Just one separator is skipped, then blanks. In "15//2015" the second slash therefore ends an
  // empty month, which counts as month 0.
  if (text[i]) ++i;  // one separator
  while (text[i] == ' ') ++i;
  int month = ReadNumber(text, &i);
  if (text[i]) ++i;
  while (text[i] == ' ') ++i;
  int year_at = i, digits = 0;
  // The digit count is unlimited so that a five-digit year is refused rather than cut to four; it
  // also tells "00" from a missing year.
  int year = ReadNumber(text, &i, 1 << 30, &digits);
  if (digits != 2 && digits != 4) return year_at + 1;
  if (text[i]) return i + 1;  // something after the year

  if (year == 0 && tax_year < 1999) return year_at + 1;
  if (year < 100) {
    // For tax year 2015 the limit is 15 + 5 = 20: 20 becomes 2020 and 21 becomes 1921.
    bool last_century = tax_year < 2000 || year > tax_year % 100 + 5;
    year += last_century ? 1900 : 2000;
  }
  if (year < 1852 || year > 2099) return year_at + 1;

  // The month has to be checked before the day, because GregorianMonthLength uses it as a table
  // index.
  if (month > 12 || (month == 0 && !allow_month0)) return 4;
  if (day > GregorianMonthLength(month, year) || (day == 0 && !allow_day0)) return 1;

  DateText(day, month, year, text);
  return 0;
}

}  // namespace kx::clist
