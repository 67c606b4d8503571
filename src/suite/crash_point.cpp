/*
 * Reads the environment anew on each call and needs an exact, case-sensitive match.
 */
#include "crash_point.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace kx {

void CrashPoint(const char* moment) {
  const char* at = std::getenv("KX_CRASH_AT");
  if (at && std::strcmp(at, moment) == 0) std::raise(SIGKILL);
}

}  // namespace kx
