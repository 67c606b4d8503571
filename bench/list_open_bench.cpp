// Opening the client list on demo practices of 10,000, 100,000 and 1,000,000 clients (about
// 70 % of them T1), as the document does: a new connection to the practice, the row window, the
// sort kind of a list type and the first page of 40 rows. Then the first switch to another sort
// kind on a list just opened, a page of 40 rows in every list type, and the open right after
// another program changed the file (which may cost one rebuild of what the list keeps).
//
// The practices are made once and kept in the benchmarks' folder (KX_BENCH_DIR).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_practice.h"
#include "clist/common/settings.h"
#include "clist/model/module_state.h"
#include "clist/model/row_window.h"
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

// One open list of a practice, as the document holds it.
struct List {
  std::unique_ptr<ClientDb> db;
  clist::Settings settings;
  std::unique_ptr<clist::CRowWindow> window;
};

std::unique_ptr<List> OpenList(const std::string& folder, int listType) {
  auto l = std::make_unique<List>();
  std::string error;
  l->db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kOpenExisting, &error);
  if (!l->db) return nullptr;
  clist::Settings& s = l->settings;
  s.plan = kPlanT1;
  s.year = kYear;
  s.userId = "ADM ";
  s.rights = 0x0001;
  s.dataPath = folder + "/";
  clist::Module().year = kYear;
  clist::Module().sumFiles = l->db->Summaries(kPlanT1);
  clist::Module().SetUserId(s.userId);
  clist::RowSource source;
  source.settings = &s;
  source.summaries = l->db->Summaries(kPlanT1);
  source.clients = l->db->Clients(kPlanT1, kYear);
  l->window = std::make_unique<clist::CRowWindow>(source, l->db.get(),
                                                  l->db->RecordFile(kPlanT1, kYear), nullptr);
  l->window->SetSortKind(clist::SortKindOfListType(unsigned(listType), kPlanT1));
  l->window->SetWindowSize(kPageRows);
  return l;
}

// Opens the list and shows its first page; every iteration a new connection.
void BM_OpenFirstPage(benchmark::State& state) {
  std::string folder = DemoFolder(state.range(0));
  if (folder.empty()) return state.SkipWithError("no demo practice");
  for (auto _ : state) {
    auto l = OpenList(folder, int(state.range(1)));
    if (!l || !l->window->GoHome()) return state.SkipWithError("no first page");
    state.PauseTiming();
    l.reset();
    state.ResumeTiming();
  }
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
    auto l = OpenList(folder, int(state.range(1)));
    if (!l || !l->window->GoHome()) return state.SkipWithError("no first page");
    state.PauseTiming();
    l.reset();
    state.ResumeTiming();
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
BENCHMARK(BM_FirstSwitchOfSortKind)->Apply(SwitchSizes);
BENCHMARK(BM_OpenAfterOutsideChange)->Apply(OpenSizes)->Iterations(5);
BENCHMARK(BM_PageOfRows)->Apply(PageSizes);

}  // namespace
}  // namespace kx
