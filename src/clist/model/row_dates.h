// The date texts of a list row: the birth or year-end date and the age.
#pragma once

#include <cstdint>
#include <string>

namespace kx::clist {

// A yyyymmdd date as the list shows it: T1 (plan 1) "yyyy-mm-dd"; other plans the month name
// in the interface language and the two-digit day ("Dec31", "d\xE9" "c31"), without the year.
std::string DateField(int plan, int32_t yyyymmdd, bool french);

// The age in the list's year: list year minus the date's year, not below 0; empty when the
// date's year is before 1851.
std::string AgeField(int listYear, int32_t yyyymmdd);

}  // namespace kx::clist
