/*
 * Reports a failed check on stderr, then aborts so that libFuzzer records a crash.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_entries.h"

namespace kx::fuzz {

void Expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace kx::fuzz
