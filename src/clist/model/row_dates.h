// The date texts of a list row: birth or year-end date, age, and the short date of last activity.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace kx::clist {

// Converts seconds since 1970 to local calendar time; false when it cannot.
using LocalTimeFn = std::function<bool(int64_t seconds, std::tm* out)>;
// The system's local time.
bool SystemLocalTime(int64_t seconds, std::tm* out);

// "Jan".."Dec", or "jan".."d\xE9c" in French (Windows-1252); three blanks outside 1-12.
std::string MonthAbbrev(int month, bool french);

// A yyyymmdd date as the list shows it: T1 (plan 1) "yyyy-mm-dd"; other plans the month name
// and the two-digit day ("Dec31"), without the year.
std::string DateField(int plan, int32_t yyyymmdd, bool french);

// The age in the list's year: list year minus the date's year, not below 0; empty when the
// date's year is before 1851.
std::string AgeField(int listYear, int32_t yyyymmdd);

// A stored time as "05Jan15" (day, English month, two-digit year) in local time. Times above
// 2209100000 are first reduced by that amount; time 0 or a failed conversion gives 7 blanks.
std::string ShortActivityDate(uint32_t stored, const LocalTimeFn& localTime);

}  // namespace kx::clist
