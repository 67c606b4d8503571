// The client record file at practice sizes: steps, seeks and percentages on the name key.
// The record files are generated once and kept in the benchmarks' folder (KX_BENCH_DIR).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench_practice.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"

namespace kx {
namespace {

constexpr int kYear = 2024;
// Number of the key in name order, used by every benchmark here that steps, seeks or asks for a
// percentage.
constexpr int kNameKey = 1;

const char* const kUsers[] = {"AB", "JD", "MT", "SUE", "PAUL", ""};

// For 10,000 clients the name is "t1-10000-v1.db". Fill runs only when that file is missing, so
// changed generation code has no effect on a file kept under the same name.
std::string BenchFile(int64_t n) { return bench::BenchPath("t1-" + std::to_string(n) + "-v1.db"); }

// n T1 clients with random names, users, numbers and dates, each its own family.
bool Fill(ClientDb& db, int64_t n) {
  const auto surnames = bench::Surnames(), given = bench::GivenNames();
  // Seeded with the size, so a database generated again for that size draws the same random
  // sequence.
  std::mt19937 rng{uint32_t(n)};
  int64_t i = 0, count = 0;
  int st = db.RecordFile(kPlanT1, kYear)->InsertAll(
      [&](KxDbRec_t* r) {
        // InsertAll asks for one record after another until the callback returns false, so exactly
        // n are offered, numbered 1 to n.
        if (i == n) return false;
        ++i;
        r->SetClient(int32_t(i));
        r->SetT1Name(surnames[rng() % surnames.size()], given[rng() % given.size()]);
        r->SetUser(kUsers[rng() % std::size(kUsers)]);
        r->SetFileId(int32_t(i));
        // From 100,000,000 to 999,999,999, so the number has nine digits.
        r->SetNumber(int32_t(100000000 + rng() % 900000000));
        // The date is added up as yyyymmdd: years 1930 to 2019, months 1 to 12, days 1 to 28, so
        // every month has the day. Draws of 45, 6 and 13 give 19300101 + 450000 + 600 + 13 =
        // 19750714.
        r->SetDate(int32_t(19300101 + (rng() % 90) * 10000 + (rng() % 12) * 100 + rng() % 28));
        r->SetActivity(uint32_t(1600000000 + rng() % 100000000));
        r->SetSumIndex(uint32_t(i));
        return true;
      },
      &count);
  if (st != kBtrOk) std::fprintf(stderr, "inserting the clients: status %d\n", st);
  // A false result makes MakeDatabaseOnce throw the partly filled file away.
  return st == kBtrOk;
}

// Opens the record file of n T1 clients, generating it when it is not there yet.
ClientDb* Practice(int64_t n) {
  const std::string path = BenchFile(n);
  if (!bench::MakeDatabaseOnce(path, [n](ClientDb& db) { return Fill(db, n); })) return nullptr;
  return bench::OpenOnce(path, ClientDb::Mode::kOpenExisting);
}

// The common start of the benchmarks that use the shared connection. On null the error is already
// reported and the caller just returns. Those that need a read scope ask for the database as well.
CBtrvEx* File(benchmark::State& state, ClientDb** dbOut = nullptr) {
  ClientDb* db = Practice(state.range(0));
  if (!db) {
    state.SkipWithError("no bench database");
    return nullptr;
  }
  if (dbOut) *dbOut = db;
  return db->RecordFile(kPlanT1, kYear);
}

// Positions of records spread over the name order, for the percentage benchmarks.
std::vector<int32_t> SomePositions(CBtrvEx* f, int count) {
  // Percentages are in hundredths, so the draw from 0 to 10,000 covers both ends of the list. The
  // fixed seed gives the same draws on every run. The result can hold repeats, and fewer than
  // count entries when a lookup fails.
  std::vector<int32_t> out;
  std::mt19937 rng(11);
  KxDbRec_t r;
  for (int i = 0; i < count; ++i) {
    int32_t pos;
    if (f->GetByPercentage(kNameKey, int(rng() % 10001), r.bytes, sizeof r.bytes, &pos) ==
        kBtrOk)
      out.push_back(pos);
  }
  return out;
}

void BM_StepForwardInReadScope(benchmark::State& state) {
  ClientDb* db;
  CBtrvEx* f = File(state, &db);
  if (!f) return;
  // One scope around the whole loop; BM_StepForwardAutocommit takes the same steps without it, so
  // the difference between the two is the price of reading outside a scope.
  ClientDb::ReadScope scope(*db);
  KxDbRec_t r;
  int32_t pos;
  // Starts in the middle of the name order and sets the position from which GetNext moves on.
  f->GetByPercentage(kNameKey, 5000, r.bytes, sizeof r.bytes, &pos);
  for (auto _ : state) {
    // At the end of the file the walk goes back to the first record, so any number of iterations
    // finds something to read.
    if (f->GetNext(kNameKey, &pos, r.bytes, sizeof r.bytes) != kBtrOk)
      f->GetFirst(kNameKey, r.bytes, sizeof r.bytes, &pos);
    benchmark::DoNotOptimize(r.bytes[0]);
  }
}

void BM_StepForwardAutocommit(benchmark::State& state) {
  CBtrvEx* f = File(state);
  if (!f) return;
  KxDbRec_t r;
  int32_t pos;
  f->GetByPercentage(kNameKey, 5000, r.bytes, sizeof r.bytes, &pos);
  for (auto _ : state) {
    if (f->GetNext(kNameKey, &pos, r.bytes, sizeof r.bytes) != kBtrOk)
      f->GetFirst(kNameKey, r.bytes, sizeof r.bytes, &pos);
    benchmark::DoNotOptimize(r.bytes[0]);
  }
}

void BM_SeekByName(benchmark::State& state) {
  ClientDb* db;
  CBtrvEx* f = File(state, &db);
  if (!f) return;
  ClientDb::ReadScope scope(*db);
  std::vector<KeyValue> names;
  // A key such as "Roy  M" need not exist: the seek takes the first name at or after it.
  for (const char* s : bench::Surnames()) names.push_back(KeyValue::Text(std::string(s) + "  M"));
  KxDbRec_t r;
  int32_t pos;
  size_t i = 0;
  for (auto _ : state) {
    f->GetGreaterOrEqual(kNameKey, names[i++ % names.size()], r.bytes, sizeof r.bytes, &pos);
    benchmark::DoNotOptimize(pos);
  }
}

void BM_PercentageOfRecord(benchmark::State& state) {
  ClientDb* db;
  CBtrvEx* f = File(state, &db);
  if (!f) return;
  ClientDb::ReadScope scope(*db);
  // Collected before the loop. The percentage lookups inside also have the ladder built by then,
  // so that is not part of the measured time.
  std::vector<int32_t> positions = SomePositions(f, 1000);
  size_t i = 0;
  int pct;
  for (auto _ : state) {
    f->GetPercentage(kNameKey, positions[i++ % positions.size()], &pct);
    benchmark::DoNotOptimize(pct);
  }
}

void BM_RecordAtPercentage(benchmark::State& state) {
  ClientDb* db;
  CBtrvEx* f = File(state, &db);
  if (!f) return;
  ClientDb::ReadScope scope(*db);
  KxDbRec_t r;
  int32_t pos;
  f->GetByPercentage(kNameKey, 0, r.bytes, sizeof r.bytes, &pos);  // the ladder is built
  std::mt19937 rng(5);
  for (auto _ : state) {
    f->GetByPercentage(kNameKey, int(rng() % 10001), r.bytes, sizeof r.bytes, &pos);
    benchmark::DoNotOptimize(pos);
  }
}

// Opening the database and the first percentage, which builds the name key's ladder; compare
// with BM_Open for the ladder alone.
void BM_OpenAndBuildLadder(benchmark::State& state) {
  // Makes sure the file exists, and so keeps generation out of the loop. The shared connection
  // this opens stays open beside those made below.
  if (!Practice(state.range(0))) return state.SkipWithError("no bench database");
  std::string path = BenchFile(state.range(0)), error;
  for (auto _ : state) {
    // A new connection for each iteration, closed at its end, so the ladder has to be built every
    // time and closing is measured too.
    auto db = ClientDb::Open(path, ClientDb::Mode::kOpenExisting, &error);
    KxDbRec_t r;
    int32_t pos;
    db->RecordFile(kPlanT1, kYear)->GetByPercentage(kNameKey, 5000, r.bytes, sizeof r.bytes,
                                                    &pos);
    benchmark::DoNotOptimize(pos);
  }
}

void BM_Open(benchmark::State& state) {
  if (!Practice(state.range(0))) return state.SkipWithError("no bench database");
  std::string path = BenchFile(state.range(0)), error;
  for (auto _ : state) {
    auto db = ClientDb::Open(path, ClientDb::Mode::kOpenExisting, &error);
    KxDbRec_t r;
    int32_t pos;
    // Reads one record so that the open includes a first access to the file, as in
    // BM_OpenAndBuildLadder, but without asking for a percentage.
    db->RecordFile(kPlanT1, kYear)->GetFirst(kNameKey, r.bytes, sizeof r.bytes, &pos);
    benchmark::DoNotOptimize(pos);
  }
}

// One new client and its deletion, each its own transaction, with the name ladder kept exact.
void BM_InsertAndDelete(benchmark::State& state) {
  CBtrvEx* f = File(state);
  if (!f) return;
  KxDbRec_t r;
  int32_t pos;
  // Called to have the ladder built before the timing; otherwise the insert and the delete would
  // have none to keep up to date.
  f->GetByPercentage(kNameKey, 0, r.bytes, sizeof r.bytes, &pos);
  // The lookup has filled the record with an existing client, so it is cleared before the new one
  // is put together.
  r = KxDbRec_t();
  // Far above the numbers Fill gives out, which end at 1,000,000 for the largest size, so it meets
  // no existing client.
  r.SetClient(99999999);
  r.SetT1Name("Lavoie", "Zo\xE9");
  for (auto _ : state) {
    f->Insert(r.bytes, &pos);
    // Deletes by the position the insert has just returned, so every iteration leaves the file
    // with the clients it started with.
    f->Delete(pos);
  }
}

// Begins with an arrow because it continues the expression BENCHMARK leaves open; the semicolon
// comes from the line that uses it.
#define KX_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_StepForwardInReadScope) KX_SIZES;
BENCHMARK(BM_StepForwardAutocommit) KX_SIZES;
BENCHMARK(BM_SeekByName) KX_SIZES;
BENCHMARK(BM_PercentageOfRecord) KX_SIZES;
BENCHMARK(BM_RecordAtPercentage) KX_SIZES;
BENCHMARK(BM_OpenAndBuildLadder) KX_SIZES;
BENCHMARK(BM_Open) KX_SIZES;
BENCHMARK(BM_InsertAndDelete) KX_SIZES;

}  // namespace
}  // namespace kx

// Defines the program's main, so it may stand only once in a program; the other benchmark files
// here just register their functions.
BENCHMARK_MAIN();
