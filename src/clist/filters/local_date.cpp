/*
 * Turns a time into a local date by adding the offset of its UTC day and computing the calendar
 * date from the sum. A per-thread table keeps the offsets and is emptied when the zone globals
 * differ from those it was filled under. Days whose offset is not constant go to localtime_r for
 * each call.
 */
#include "clist/filters/local_date.h"

#include <array>
#include <ctime>

namespace kx::clist {
namespace {

constexpr int64_t kDay = 86400;

struct DayOffset {
  // -1 marks an unused slot; real days are never negative, as the time is unsigned.
  int64_t utcDay = -1;
  long offset = 0;      // seconds east of UTC
  bool steady = false;  // the same offset the whole day: no change of the clocks in it
};

struct Zone {
  long timezone = 0;
  const char* names[2] = {nullptr, nullptr};
  bool operator==(const Zone&) const = default;
};

Zone CurrentZone() {
  Zone z;
  z.timezone = ::timezone;
  z.names[0] = ::tzname[0];
  z.names[1] = ::tzname[1];
  return z;
}

// Days since 1970-01-01 as a proleptic Gregorian date.
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  // Moves day 0 to 1 March of year 0, so that a leap day ends its year. For z = 0 this gives era
  // 4, yoe 369, doy 306 and mp 10, hence 1 January 1970.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  *day = int(doy - (153 * mp + 2) / 5 + 1);
  *month = m;
  *year = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

bool ByLocaltime(uint32_t time, int* year, int* month, int* day) {
  std::time_t t = std::time_t(time);
  std::tm tm;
  if (!localtime_r(&t, &tm)) return false;
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
  return true;
}

}  // namespace

bool LocalDate(uint32_t time, int* year, int* month, int* day) {
  if (time > 0x7FFFFFFFu) return false;
  thread_local std::array<DayOffset, 1024> days;
  thread_local Zone zone;
  if (const Zone now = CurrentZone(); !(now == zone)) {
    days.fill(DayOffset{});
    zone = now;
  }
  const int64_t t = time, utcDay = t / kDay;
  // Days 1024 apart share a slot, and the later one asked for replaces the other.
  DayOffset& d = days[size_t(utcDay) % days.size()];
  if (d.utcDay != utcDay) {
    std::time_t first = std::time_t(utcDay * kDay), last = std::time_t(utcDay * kDay + kDay - 1);
    std::tm a, b;
    d.utcDay = utcDay;
    d.steady = localtime_r(&first, &a) && localtime_r(&last, &b) && a.tm_gmtoff == b.tm_gmtoff;
    d.offset = d.steady ? a.tm_gmtoff : 0;
    // localtime_r may have read the zone for the first time.
    zone = CurrentZone();
  }
  if (!d.steady) return ByLocaltime(time, year, month, day);
  const int64_t local = t + d.offset;
  // West of UTC the sum can be negative, and plain division would round it towards zero. Time 0 at
  // five hours west is -18000, which must give day -1, 31 December 1969.
  CivilFromDays(local >= 0 ? local / kDay : (local - kDay + 1) / kDay, year, month, day);
  return true;
}

}  // namespace kx::clist
