#include "row_dates.h"

#include <cstdio>

#include "clist/filters/month_names.h"

namespace kx::clist {

std::string DateField(int plan, int32_t d, bool french) {
  char buf[48];
  if (plan == 1)
    std::snprintf(buf, sizeof buf, "%4.4d-%2.2d-%2.2d", d / 10000, d / 100 % 100, d % 100);
  else
    std::snprintf(buf, sizeof buf, "%3.3s%2.2d",
                  MonthAbbreviation(d / 100 % 100, french ? 'F' : 'E'), d % 100);
  return buf;
}

std::string AgeField(int listYear, int32_t d) {
  int year = d / 10000;
  if (year < 1851) return "";
  int age = listYear - year;
  return std::to_string(age < 0 ? 0 : age);
}

}  // namespace kx::clist
