// Fixed texts of 32-bit time values (seconds since 1970 UTC) in local time.
// A value that does not fit a signed 32-bit time cannot be converted.
#pragma once

#include <cstdint>

namespace kx::clist {

constexpr int kTimeDateTextSize = 11;   // dd-mm-yyyy and NUL
constexpr int kTimeIsoTextSize = 20;    // yyyy-mm-ddThh:mm:ss and NUL
constexpr int kTimeShortDateSize = 8;   // ddMmmyy and NUL

// Some stored times count from an earlier origin: values above 2 209 100 000 are reduced by
// that amount before they are read as dates (activity times of summary records).
uint32_t ReduceStoredTime(uint32_t stored);

// The local date as dd-mm-yyyy; ten asterisks when the time cannot be converted.
void TimeToDateText(uint32_t time, char* out);

// yyyy-mm-ddThh:mm:ss of the local time; "****-**-**T00:00:00" when it cannot be converted.
void TimeToIsoText(uint32_t time, char* out);

// ddMmmyy of the local date with the English month (05Jan15), after ReduceStoredTime; seven
// blanks for time 0 or when the time cannot be converted.
void TimeToShortDate(uint32_t time, char* out);

}  // namespace kx::clist
