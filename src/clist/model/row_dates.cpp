/*
 * Splits yyyymmdd integers by division and remainder to make a row's date and age texts.
 */
#include "row_dates.h"

#include <cstdio>

#include "clist/common/digits.h"
#include "clist/filters/month_names.h"

namespace kx::clist {

std::string DateField(int plan, int32_t d, bool french) {
  const int year = d / 10000, month = d / 100 % 100, day = d % 100;
  // Writes four-digit years without printf: 99999999 still fits, while 100000000 gives year 10000
  // and falls through.
  if (plan == 1 && d >= 0 && year <= 9999) {
    char out[10];
    PutDigits(out, year, 4);
    out[4] = '-';
    PutDigits(out + 5, month, 2);
    out[7] = '-';
    PutDigits(out + 8, day, 2);
    return std::string(out, 10);
  }
  char buf[48];  // a negative date, as printf writes it
  if (plan == 1)
    std::snprintf(buf, sizeof buf, "%4.4d-%2.2d-%2.2d", year, month, day);
  else
    std::snprintf(buf, sizeof buf, "%3.3s%2.2d", MonthAbbreviation(month, french ? 'F' : 'E'),
                  day);
  return buf;
}

std::string AgeField(int listYear, int32_t d) {
  int year = d / 10000;
  // A date of 0 gives year 0 and so no age.
  if (year < 1851) return "";
  int age = listYear - year;
  return std::to_string(age < 0 ? 0 : age);
}

}  // namespace kx::clist
