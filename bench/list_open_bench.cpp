// Opening the client list on demo practices of 10,000, 100,000 and 1,000,000 clients (about
// 70 % of them T1), as the document does: a new connection to the practice, the row window, the
// sort kind of a list type and the first page of 40 rows. Then the first switch to another sort
// kind on a list just opened, a page of 40 rows in every list type, and the open right after
// another program changed the file (which may cost one rebuild of what the list keeps), and a
// sort by the city column.
//
// The practices are made once and kept in the benchmarks' folder (KX_BENCH_DIR).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_list.h"
#include "bench_practice.h"
#include "clist/model/sort_kinds.h"
#include "host/demo_practice.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/kx_db_rec.h"

namespace kx {
namespace {

constexpr int kYear = 2025;
constexpr int kPageRows = 40;

std::string DemoFolder(int64_t n) {
  host::DemoOptions options;
  options.folder = bench::BenchPath("demo-" + std::to_string(n) + "-v1");
  options.clients = n;
  options.year = kYear;
  return bench::MakeDemoOnce(options) ? options.folder : std::string();
}

std::unique_ptr<bench::BenchList> OpenList(const std::string& folder, int listType) {
  return bench::OpenBenchList(folder, kYear, listType, kPageRows);
}

// Opens the list and shows its first page; every iteration a new connection.
// Opens the list and shows its first page, timed; closing it is not.
bool OpenFirstPage(benchmark::State& state, const std::string& folder, int listType) {
  auto l = OpenList(folder, listType);
  if (!l || !l->window->GoHome()) {
    state.SkipWithError("no first page");
    return false;
  }
  state.PauseTiming();
  l.reset();
  state.ResumeTiming();
  return true;
}

void BM_OpenFirstPage(benchmark::State& state) {
  std::string folder = DemoFolder(state.range(0));
  if (folder.empty()) return state.SkipWithError("no demo practice");
  for (auto _ : state)
    if (!OpenFirstPage(state, folder, int(state.range(1)))) return;
}

// On a list just opened in name order (family list), the first switch to another list type,
// keeping the current client in view as the document does.
void BM_FirstSwitchOfSortKind(benchmark::State& state) {
  std::string folder = DemoFolder(state.range(0));
  if (folder.empty()) return state.SkipWithError("no demo practice");
  for (auto _ : state) {
    state.PauseTiming();
    auto l = OpenList(folder, 0);
    if (!l || !l->window->GoHome()) return state.SkipWithError("no first page");
    int32_t moved = 0, file = 0, client = 0;
    l->window->ScrollRows(20, &moved);
    l->window->GetRowClient(0, &file, &client);
    state.ResumeTiming();
    l->window->SetSortKind(clist::SortKindOfListType(unsigned(state.range(1)), kPlanT1));
    if (!l->window->Locate(client)) state.SkipWithError("client not found");
    state.PauseTiming();
    l.reset();
    state.ResumeTiming();
  }
}

// The open right after another program changed a client: the file's counts can no longer be
// trusted as they were.
void BM_OpenAfterOutsideChange(benchmark::State& state) {
  std::string folder = DemoFolder(state.range(0));
  if (folder.empty()) return state.SkipWithError("no demo practice");
  for (auto _ : state) {
    state.PauseTiming();
    {
      std::string error;
      auto other = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kOpenExisting,
                                  &error);
      CBtrvEx* f = other ? other->RecordFile(kPlanT1, kYear) : nullptr;
      KxDbRec_t r;
      int32_t pos = 0;
      if (!f || f->GetFirst(0, r.bytes, sizeof r.bytes, &pos) != kBtrOk ||
          f->Update(pos, r.bytes) != kBtrOk)
        return state.SkipWithError("no change made");
    }
    state.ResumeTiming();
    if (!OpenFirstPage(state, folder, int(state.range(1)))) return;
  }
}

// A page down of 40 rows in a list type, from the middle of the list.
void BM_PageOfRows(benchmark::State& state) {
  std::string folder = DemoFolder(state.range(0));
  if (folder.empty()) return state.SkipWithError("no demo practice");
  auto l = OpenList(folder, int(state.range(1)));
  if (!l || !l->window->GoHome()) return state.SkipWithError("no first page");
  int32_t moved = 0;
  l->window->ScrollRows(5000, &moved);
  for (auto _ : state) {
    l->window->ScrollRows(kPageRows, &moved);
    if (l->window->EndInWindow()) {
      state.PauseTiming();
      l->window->ScrollRows(5000 - 10000, &moved);
      state.ResumeTiming();
    }
  }
}

// A click on the title of the city column (21) of the T1 list in client-number order: every
// T1 client's value, then the list in that order.
void BM_ColumnSort(benchmark::State& state) {
  std::string folder = DemoFolder(state.range(0));
  if (folder.empty()) return state.SkipWithError("no demo practice");
  auto l = OpenList(folder, 2);
  if (!l || !l->window->GoHome()) return state.SkipWithError("no first page");
  for (auto _ : state)
    if (!l->window->SortByColumn(21, nullptr)) return state.SkipWithError("sort failed");
}

void OpenSizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {10000, 100000, 1000000})
    for (int type : {0, 2, 3}) b->Args({n, type});
  b->ArgNames({"clients", "type"})->Unit(benchmark::kMillisecond);
}

void SwitchSizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {10000, 100000, 1000000})
    for (int type : {2, 3, 8}) b->Args({n, type});
  b->ArgNames({"clients", "type"})->Unit(benchmark::kMillisecond);
}

void PageSizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {10000, 100000, 1000000})
    for (int type = 0; type <= 10; ++type) b->Args({n, type});
  b->ArgNames({"clients", "type"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_OpenFirstPage)->Apply(OpenSizes);
BENCHMARK(BM_ColumnSort)
    ->ArgName("clients")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FirstSwitchOfSortKind)->Apply(SwitchSizes);
BENCHMARK(BM_OpenAfterOutsideChange)->Apply(OpenSizes)->Iterations(5);
BENCHMARK(BM_PageOfRows)->Apply(PageSizes);

}  // namespace
}  // namespace kx
