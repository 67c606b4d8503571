#include "clist/filters/day_numbers.h"

namespace kx::clist {
namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFirstYear = 1852;
constexpr int kBlockDays = 4 * 365 + 1;  // four years, the first a leap year

}  // namespace

int MonthLength(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return kMonthLength[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
}

int32_t DayNumber(int day, int month, int year) {
  if (year < kFirstYear) return 0;
  int32_t n = day == 0 ? 1 : day;
  for (int m = 1; m < month && m <= 12; ++m) n += kMonthLength[m - 1];
  // The whole four-year blocks below count their leap day; inside a block only the first year
  // is a leap year: the later years lie one day further on, and so do its own days past
  // February.
  if (year % 4 != 0)
    n += 1;
  else if (n > 59 && month != 2)
    n += 1;
  int32_t years = year - kFirstYear;
  return years * 365 + years / 4 + n;
}

Date DayNumberToDate(int32_t number) {
  if (number < 1) return {};
  int32_t r = (number - 1) % kBlockDays + 1;
  int year = 4 * ((number - 1) / kBlockDays) + kFirstYear;
  if (r > 366) {
    r -= 366;
    ++year;
    while (r > 365) {
      r -= 365;
      ++year;
    }
  }
  int month = 1;
  while (month < 12 && r > MonthLength(month, year)) {
    r -= MonthLength(month, year);
    ++month;
  }
  return {int(r), month, year};
}

}  // namespace kx::clist
