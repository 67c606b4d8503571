/*
 * Holds one process-wide pointer to the current clock, through which every call of Now goes.
 */
#include "clock.h"

#include <atomic>
#include <ctime>

namespace kx {
namespace {

class SystemClock : public Clock {
 public:
  int64_t Now() const override { return int64_t(std::time(nullptr)); }
};

const SystemClock kSystemClock;
std::atomic<const Clock*> g_clock{&kSystemClock};

}  // namespace

const Clock& CurrentClock() { return *g_clock.load(); }

void SetClock(const Clock* clock) { g_clock.store(clock ? clock : &kSystemClock); }

int64_t Now() { return CurrentClock().Now(); }

// Installs the new clock and fetches the old one in one atomic step; nested scopes must end in
// reverse order.
ScopedClock::ScopedClock(const Clock& clock) : previous_(g_clock.exchange(&clock)) {}

ScopedClock::~ScopedClock() { g_clock.store(previous_); }

}  // namespace kx
