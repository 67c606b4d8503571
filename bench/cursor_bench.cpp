// The list cursors at practice sizes: one step of the plain cursor, one step of the family
// cursor (which loads the next family) and one family load, on demo practices of 10,000,
// 100,000 and 1,000,000 clients (about 70 % of them T1). The practices are made once and kept
// under the benchmarks' folder (KX_BENCH_DIR) for later runs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_practice.h"
#include "clist/model/db_trav.h"
#include "clist/model/fam_grp.h"
#include "clist/model/module_state.h"
#include "host/demo_practice.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"

namespace kx {
namespace {

constexpr int kYear = 2025;
constexpr int kNameKey = 1;

// The demo practice of n clients, made when it is not there yet.
ClientDb* Demo(int64_t n) { return bench::DemoDatabase(n, kYear); }

CBtrvEx* T1File(benchmark::State& state, ClientDb** db) {
  *db = Demo(state.range(0));
  if (!*db) {
    state.SkipWithError("no demo practice");
    return nullptr;
  }
  return (*db)->RecordFile(kPlanT1, kYear);
}

// A cursor of a user who sees every client, in name order from the middle of the list.
template <class Cursor>
bool StartInTheMiddle(Cursor& c, CBtrvEx* f) {
  KxDbRec_t r;
  int32_t pos = 0;
  int status = 0;
  return f->GetByPercentage(kNameKey, 5000, r.bytes, sizeof r.bytes, &pos) == kBtrOk &&
         c.SeekKey(true, r.Name(), nullptr, status);
}

template <class Cursor>
void Steps(benchmark::State& state) {
  ClientDb* db;
  CBtrvEx* f = T1File(state, &db);
  if (!f) return;
  ClientDb::ReadScope scope(*db);
  Cursor c(f, 0, kPlanT1, kNameKey, "AB");
  if (!StartInTheMiddle(c, f)) return state.SkipWithError("no record to start from");
  int status = 0;
  for (auto _ : state) {
    if (!c.Step(true, nullptr, status)) c.SeekEnd(true, nullptr, status);
    benchmark::DoNotOptimize(c.GetPosition());
  }
}

void BM_PlainCursorStep(benchmark::State& state) { Steps<clist::CDbTrav>(state); }
void BM_FamilyCursorStep(benchmark::State& state) { Steps<clist::CFamGrp>(state); }

void BM_FamilyLoad(benchmark::State& state) {
  ClientDb* db;
  CBtrvEx* f = T1File(state, &db);
  if (!f) return;
  ClientDb::ReadScope scope(*db);
  // File ids of families spread over the list.
  std::vector<int32_t> fileIds;
  std::mt19937 rng(3);
  KxDbRec_t r;
  int32_t pos = 0;
  for (int i = 0; i < 1000; ++i)
    if (f->GetByPercentage(kNameKey, int(rng() % 10001), r.bytes, sizeof r.bytes, &pos) ==
        kBtrOk)
      fileIds.push_back(r.FileId());
  if (fileIds.empty()) return state.SkipWithError("no families");
  clist::CFamGrp c(f, 0, kPlanT1, kNameKey, "AB");
  size_t i = 0, members = 0;
  for (auto _ : state) {
    int status = 0;
    bool hidden = true;
    c.LoadFamily(fileIds[i++ % fileIds.size()], status, hidden);
    members += size_t(c.GetEntryCount());
  }
  state.counters["members"] = benchmark::Counter(double(members) / double(state.iterations()));
}

BENCHMARK(BM_PlainCursorStep)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_FamilyCursorStep)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_FamilyLoad)->Arg(10000)->Arg(100000)->Arg(1000000);

}  // namespace
}  // namespace kx
