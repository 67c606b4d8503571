#include "row_dates.h"

#include <cstdio>

namespace kx::clist {

bool SystemLocalTime(int64_t seconds, std::tm* out) {
  std::time_t t = std::time_t(seconds);
  return localtime_r(&t, out) != nullptr;
}

std::string MonthAbbrev(int month, bool french) {
  static constexpr const char* kEnglish[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static constexpr const char* kFrench[] = {"jan", "f\xE9v", "mar", "avr", "mai", "jun",
                                            "jul", "ao\xFB", "sep", "oct", "nov", "d\xE9" "c"};
  if (month < 1 || month > 12) return "   ";
  return french ? kFrench[month - 1] : kEnglish[month - 1];
}

std::string DateField(int plan, int32_t d, bool french) {
  char buf[48];
  if (plan == 1)
    std::snprintf(buf, sizeof buf, "%4.4d-%2.2d-%2.2d", d / 10000, d / 100 % 100, d % 100);
  else
    std::snprintf(buf, sizeof buf, "%3.3s%2.2d", MonthAbbrev(d / 100 % 100, french).c_str(),
                  d % 100);
  return buf;
}

std::string AgeField(int listYear, int32_t d) {
  int year = d / 10000;
  if (year < 1851) return "";
  int age = listYear - year;
  return std::to_string(age < 0 ? 0 : age);
}

std::string ShortActivityDate(uint32_t stored, const LocalTimeFn& localTime) {
  static const std::string kBlank(7, ' ');
  if (stored > 2209100000u) stored -= 2209100000u;
  if (stored == 0) return kBlank;
  std::tm tm{};
  bool ok = localTime ? localTime(int64_t(stored), &tm) : SystemLocalTime(int64_t(stored), &tm);
  if (!ok || tm.tm_mon < 0 || tm.tm_mon > 11) return kBlank;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%s%02d", tm.tm_mday % 100,
                MonthAbbrev(tm.tm_mon + 1, false).c_str(), (tm.tm_year + 1900) % 100);
  return buf;
}

}  // namespace kx::clist
