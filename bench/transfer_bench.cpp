// Transfer files: every family of a demo practice extracted into one file, and that file merged
// into an empty practice (replace for all), on a practice of 100,000 clients of all types.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "bench_practice.h"
#include "clist/transfer/xfer_extract.h"
#include "clist/transfer/xfer_merge.h"
#include "clist/transfer/xfer_test_support.h"
#include "clist/transfer/xfer_volumes.h"
#include "host/demo_practice.h"
#include "suite/client_db.h"
#include "suite/scratch_dir.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

ClientDb* Practice(int64_t clients) {
  host::DemoOptions o;
  o.folder = bench::BenchPath("transfer-" + std::to_string(clients));
  o.clients = clients;
  o.year = kYear;
  if (!bench::MakeDemoOnce(o)) return nullptr;
  return bench::OpenOnce(ClientDb::PathInFolder(o.folder), ClientDb::Mode::kReadOnly);
}

// Every T1 family of the practice into `path`; the clients written.
int64_t ExtractAll(ClientDb& db, const std::string& path) {
  auto entries = clist::testing::AllEntries(db, kPlanT1, kYear);
  clist::ExtractOptions o;
  o.year = kYear;
  o.allSections = true;
  clist::XferVolumeWriter out;
  if (out.Create(path, clist::testing::NewHeader(kPlanT1, 0xFFFF), {}) != 0) return -1;
  clist::ExtractResult r = clist::ExtractFamilies(db, o, entries, out, nullptr, {});
  return r.code == 0 ? r.clients : -1;
}

// Peak resident memory, which includes the database file's pages read through mmap and
// SQLite's page cache (both bounded by the database's settings).
long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The heap the run's own objects hold at the moment.
double HeapMb() { return double(mallinfo2().uordblks) / (1024 * 1024); }

void BM_ExtractAllFamilies(benchmark::State& state) {
  ClientDb* db = Practice(state.range(0));
  if (!db) return state.SkipWithError("no practice");
  ScratchDir dir;
  int64_t clients = 0;
  double heap = 0;
  for (auto _ : state) {
    const double before = HeapMb();
    clients = ExtractAll(*db, dir.File("all.kxt"));
    heap = HeapMb() - before;
  }
  state.counters["heap_growth_MB"] = heap;
  if (clients < 0) return state.SkipWithError("the extraction failed");
  state.SetItemsProcessed(state.iterations() * clients);
  state.counters["peak_rss_MB"] = double(PeakRssKb()) / 1024;
}
BENCHMARK(BM_ExtractAllFamilies)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MergeIntoEmptyPractice(benchmark::State& state) {
  ClientDb* db = Practice(state.range(0));
  if (!db) return state.SkipWithError("no practice");
  ScratchDir dir;
  const std::string file = dir.File("all.kxt");
  const int64_t clients = ExtractAll(*db, file);
  if (clients < 0) return state.SkipWithError("the extraction failed");
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir target;
    std::string error;
    auto dst = ClientDb::Open(ClientDb::PathInFolder(target.Path()),
                              ClientDb::Mode::kCreateIfMissing, &error);
    clist::XferReader in;
    in.Open(file, kPlanT1, nullptr);
    clist::MergeOptions o;
    o.year = kYear;
    clist::MergeSinks s;
    s.ask = [](clist::CMergeThisClientDlg& d) {
      d.choice = clist::CMergeThisClientDlg::kReplaceAll;
      return true;
    };
    const double before = HeapMb();
    state.ResumeTiming();
    clist::MergeResult r = clist::MergeTransferFile(*dst, o, in, s);
    state.counters["heap_growth_MB"] = HeapMb() - before;
    if (r.code != 0 || r.merged != clients) state.SkipWithError("the merge failed");
  }
  state.SetItemsProcessed(state.iterations() * clients);
  state.counters["peak_rss_MB"] = double(PeakRssKb()) / 1024;
}
BENCHMARK(BM_MergeIntoEmptyPractice)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kx
