/*
 * Writes times as fixed-width local date texts into buffers of the caller, which must hold the
 * size constant of each function. The two long forms take the time as given and show asterisks
 * when it cannot be converted; the short form reduces a stored time first and shows blanks.
 */
#include "clist/filters/time_text.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "clist/common/digits.h"
#include "clist/filters/blank_text.h"
#include "clist/filters/local_date.h"
#include "clist/filters/month_names.h"

namespace kx::clist {
namespace {

constexpr uint32_t kStoredTimeOffset = 2209100000u;

// Formats into `out`, cut to `size` - 1 characters.
template <typename... T>
void Format(char* out, int size, const char* format, T... values) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, values...);
  CopyBounded(out, buf, size_t(size));
}

bool ToLocal(uint32_t time, std::tm* out) {
  // Reduction matters before this test: a stored time above the offset is also above this limit.
  if (time > 0x7FFFFFFFu) return false;
  std::time_t t = std::time_t(time);
  return localtime_r(&t, out) != nullptr;
}

}  // namespace

uint32_t ReduceStoredTime(uint32_t stored) {
  // Only values above the offset are shifted: 2209100100 becomes 100, while 100 stays 100.
  return stored > kStoredTimeOffset ? stored - kStoredTimeOffset : stored;
}

void TimeToDateText(uint32_t time, char* out) {
  std::tm tm;
  if (!ToLocal(time, &tm)) {
    std::memcpy(out, "**********", kTimeDateTextSize);
    return;
  }
  // The remainder keeps the year within four digits, so the width holds.
  Format(out, kTimeDateTextSize, "%02d-%02d-%04d", tm.tm_mday, tm.tm_mon + 1,
                (tm.tm_year + 1900) % 10000);
}

void TimeToIsoText(uint32_t time, char* out) {
  std::tm tm;
  if (!ToLocal(time, &tm)) {
    std::memcpy(out, "****-**-**T00:00:00", kTimeIsoTextSize);
    return;
  }
  Format(out, kTimeIsoTextSize, "%04d-%02d-%02dT%02d:%02d:%02d",
                (tm.tm_year + 1900) % 10000, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
}

void TimeToShortDate(uint32_t time, char* out) {
  int year = 0, month = 0, day = 0;
  // Zero is tested before the reduction and means no date, not 1970.
  if (time == 0 || !LocalDate(ReduceStoredTime(time), &year, &month, &day)) {
    std::memcpy(out, "       ", kTimeShortDateSize);
    return;
  }
  PutDigits(out, day, 2);
  // Copies the three letters without a NUL; 15 March 2024 becomes "15Mar24", ended by the NUL at
  // out[7].
  std::memcpy(out + 2, MonthAbbreviation(month, 'E'), 3);
  PutDigits(out + 5, year % 100, 2);
  out[7] = '\0';
}

}  // namespace kx::clist
