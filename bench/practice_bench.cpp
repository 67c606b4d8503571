// Making practices: the demo practice, a CSV import, and the best summary record a list row
// reads for every client it shows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "host/csv_import.h"
#include "host/demo_practice.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/scratch_dir.h"
#include "suite/sum_file.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// The demo practice, timed on the wall (it uses a second thread), with the process's user and
// system seconds per practice and the machine's load when it ended. The 1,000,000-client
// demo is run by hand: time kxclients demo --data DIR --clients 1000000.
void BM_DemoPractice(benchmark::State& state) {
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    ScratchDir dir;
    host::DemoOptions o;
    o.folder = dir.Path();
    o.clients = state.range(0);
    host::DemoResult r = host::CreateDemoPractice(o);
    if (!r.ok) state.SkipWithError(r.error.c_str());
  }
  getrusage(RUSAGE_SELF, &after);
  const double n = double(state.iterations());
  state.counters["user_s"] = (Seconds(after.ru_utime) - Seconds(before.ru_utime)) / n;
  state.counters["sys_s"] = (Seconds(after.ru_stime) - Seconds(before.ru_stime)) / n;
  double load[1] = {0};
  if (getloadavg(load, 1) == 1) state.counters["load"] = load[0];
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DemoPractice)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ImportCsv(benchmark::State& state) {
  std::string csv = "surname,given,number,date,province,city,phone1\n";
  for (int64_t i = 0; i < state.range(0); ++i)
    csv += "C\xF4t\xE9" + std::to_string(i) + ",Am\xE9lie,046 454 286,1980-02-29,QC,Montr\xE9" +
           "al,(514) 555-0100\n";
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    std::string error;
    auto db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()),
                             ClientDb::Mode::kCreateIfMissing, &error);
    state.ResumeTiming();
    host::ImportResult r = host::ImportCsv(*db, {kPlanT1, kYear, 0}, csv);
    if (r.added != state.range(0)) state.SkipWithError("rows were refused");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportCsv)->Arg(10000)->Unit(benchmark::kMillisecond);

// The best summary record of clients in key order, as a page of the list reads them.
void BM_GetBestSumRec(benchmark::State& state) {
  static ScratchDir dir;
  static std::unique_ptr<ClientDb> db;
  if (!db) {
    host::DemoOptions o;
    o.folder = dir.Path();
    o.clients = 100000;
    if (!host::CreateDemoPractice(o).ok) return state.SkipWithError("no practice");
    std::string error;
    db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kReadOnly, &error);
  }
  // A page's worth of clients in name order, read once.
  CBtrvEx* f = db->RecordFile(kPlanT1, kYear);
  std::vector<KxDbRec_t> page(40);
  int32_t pos;
  f->GetGreaterOrEqual(1, KeyValue::Text("M"), page[0].bytes, 90, &pos);
  for (size_t i = 1; i < page.size(); ++i) f->GetNext(1, &pos, page[i].bytes, 90);
  CSumFileMgr* sums = db->Summaries(kPlanT1);
  ClientDb::ReadScope scope(*db);
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    CSumRec s;
    int year;
    found += sums->GetBestSumRec(page[i], kYear, 1, &s, &year);
    i = (i + 1) % page.size();
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_GetBestSumRec);

}  // namespace
}  // namespace kx
