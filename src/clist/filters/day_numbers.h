// The suite's day numbers: days counted from 1 January 1852 (day 1), every year divisible by 4
// being a leap year. Day number 0 means "no date".
#pragma once

#include <cstdint>

namespace kx::clist {

struct Date {
  int day = 0;
  int month = 0;
  int year = 0;
  bool operator==(const Date&) const = default;
};

// The day number of a date; 0 for a year before 1852. A day of 0 counts as the 1st; a month
// of 0 or 1 adds no month lengths.
int32_t DayNumber(int day, int month, int year);

// The date of a day number; all zero for a number below 1.
Date DayNumberToDate(int32_t number);

// The length of a month (1-12) in the day-number calendar: February has 29 days when the year
// is divisible by 4.
int MonthLength(int month, int year);

}  // namespace kx::clist
