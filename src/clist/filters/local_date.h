// The local calendar date of a time, as localtime_r gives it, without its cost for days met
// before: the offset from UTC of each UTC day is kept (per thread) when it holds all day long.
#pragma once

#include <cstdint>

namespace kx::clist {

// The date of `time` (seconds since 1970 UTC, at most INT32_MAX) in local time; false when it
// cannot be converted. The zone is read again after tzset() changed it.
bool LocalDate(uint32_t time, int* year, int* month, int* day);

}  // namespace kx::clist
