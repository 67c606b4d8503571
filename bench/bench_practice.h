// The practices the benchmarks measure: made once and kept for later runs in the folder named by
// KX_BENCH_DIR (default: bench-practices in the build folder),
// and opened once per process. A practice is finished only when wholly made: a run stopped
// half way leaves nothing that a later run would take for one.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "host/demo_practice.h"
#include "suite/client_db.h"

namespace kx::bench {

// Where the benchmarks keep what they generate: the folder of KX_BENCH_DIR + name.
std::string BenchPath(const std::string& name);

// Names to generate clients with (Windows-1252).
std::span<const char* const> Surnames();
std::span<const char* const> GivenNames();

// The client database file at `path`, made when it is not there: `fill` writes a new database
// under a temporary name, which becomes `path` only when filling succeeded. False (the reason
// on stderr) when it could not be made.
bool MakeDatabaseOnce(const std::string& path, const std::function<bool(ClientDb&)>& fill);

// The demo practice of `options` (its folder, clients, seed, year), made when its folder does
// not hold one yet (the demo's database appears only once complete). False (the reason on
// stderr) when it could not be made.
bool MakeDemoOnce(const host::DemoOptions& options);

// The database at `path`, opened in `mode` once for the whole process and kept open; null
// (the reason on stderr) when it cannot be opened.
ClientDb* OpenOnce(const std::string& path, ClientDb::Mode mode);

// The demo practice of `clients` clients (seed 1) in "demo-<clients>-v1", made when missing,
// its database opened for changes once per process; null when it cannot be had.
ClientDb* DemoDatabase(int64_t clients, int year);

}  // namespace kx::bench
