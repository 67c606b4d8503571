// The one source of the current time for the whole suite. The system clock by default; a test
// installs a clock of its own to fix "now".
#pragma once

#include <cstdint>

namespace kx {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1 January 1970 00:00 UTC.
  virtual int64_t Now() const = 0;
};

// The clock that Now() reads.
const Clock& CurrentClock();
// Makes `clock` the current clock; null restores the system clock. The clock must stay alive
// while it is current.
void SetClock(const Clock* clock);
// CurrentClock().Now().
int64_t Now();

// A clock that shows whatever time it is set to.
class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t now) : now_(now) {}
  int64_t Now() const override { return now_; }
  void Set(int64_t now) { now_ = now; }
  void Advance(int64_t seconds) { now_ += seconds; }

 private:
  int64_t now_;
};

// Makes a clock current for one scope and restores the previous one when it ends.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previous_;
};

}  // namespace kx
