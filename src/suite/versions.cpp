/*
 * Reports one fixed version as a number and as text, and formats the suite clock's date in local
 * time.
 */
#include "versions.h"

#include <cstdio>
#include <ctime>

#include "clock.h"

namespace kx {
namespace {

constexpr int kSuiteVersion = 100;

}  // namespace

int GetKXVersion(int, int, std::string* text, bool) {
  if (text) {
    char buf[16];
    // Two padded digits keep 105 as 1.05, not 1.5.
    std::snprintf(buf, sizeof buf, "%d.%02d", kSuiteVersion / 100, kSuiteVersion % 100);
    *text = buf;
  }
  return kSuiteVersion;
}

std::string szCurrentDateKX() {
  std::time_t now = std::time_t(Now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace kx
