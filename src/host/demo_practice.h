// The demo practice: a data folder filled with invented but plausible Canadian clients of every
// return type (T1 families, T2 corporations, T3 trusts, T5013 partnerships) with their summary
// records and family files, for trying the program and for tests and benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kx::host {

constexpr int64_t kMaxDemoClients = 1000000;
// The tax years a demo practice can have: its setup block holds years up to 2079.
constexpr int kFirstDemoYear = 1990, kLastDemoYear = 2079;

struct DemoOptions {
  std::string folder;      // created when missing; must not hold a practice yet
  int64_t clients = 2000;  // 0 to kMaxDemoClients; about 70 % of them T1
  uint64_t seed = 1;       // the same seed (and count and year) gives the same practice
  int year = 2025;         // kFirstDemoYear to kLastDemoYear: the tax year of the summary records (some also have the year before)
  // Called after each client is made (done = 1 .. total); returning false cancels: nothing
  // is then created.
  std::function<bool(int64_t done, int64_t total)> progress;
  // Told when a slower step without clients begins (Windows-1252 text).
  std::function<void(const std::string& step)> step;
  // Asked while those steps run (for each client's records, before the practice is written
  // and while the pages of the returns are made); true cancels: nothing is then created.
  std::function<bool()> cancelled;
};

struct DemoResult {
  bool ok = false;
  bool cancelled = false;
  std::string error;             // why it failed (the folder named as given)
  int64_t perPlan[4] = {};       // clients made of T1, T2, T3, T5013
};

// Creates the practice: "<folder>/clients.db" appears only when it is complete (a failure or a
// cancel leaves the folder as it was). A folder that already holds a practice is refused.
DemoResult CreateDemoPractice(const DemoOptions& options);

}  // namespace kx::host
