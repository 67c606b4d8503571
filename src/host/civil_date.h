// Dates of the Gregorian calendar, for the command-line host's checks and invented data.
#pragma once

#include <cstdint>

namespace kx::host {

bool IsLeapYear(int year);
// Days of a month (1-12) of a year; 0 for another month.
int DaysInMonth(int year, int month);
// Whether the date exists (years 1 to 9999).
bool IsValidDate(int year, int month, int day);
// Seconds from 1 January 1970 00:00 UTC to the start of that day.
int64_t EpochSecondsOf(int year, int month, int day);

}  // namespace kx::host
