// Computed pages: storing a demo return's pages, and reading them as an expression filter does
// for every client it tests (start the client, seek two pages, read three fields).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/demo_pages.h"
#include "suite/client_db.h"
#include "suite/scratch_dir.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

std::unique_ptr<ClientDb> OpenScratch(const ScratchDir& dir) {
  std::string error;
  return ClientDb::Open(dir.File("clients.db"), ClientDb::Mode::kCreateIfMissing, &error);
}

void BM_StoreDemoPages(benchmark::State& state) {
  ScratchDir dir;
  auto db = OpenScratch(dir);
  int32_t client = 1;
  ClientDb::Transaction tx(*db);  // as the demo practice stores them: inside one transaction
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::AddDemoT1Pages(*db, kYear, client, client, 1));
    ++client;
  }
  tx.Commit();
}
BENCHMARK(BM_StoreDemoPages);

void BM_FilterReadsOfOneClient(benchmark::State& state) {
  ScratchDir dir;
  auto db = OpenScratch(dir);
  const int32_t clients = int32_t(state.range(0));
  {
    ClientDb::Transaction tx(*db);
    for (int32_t c = 1; c <= clients; ++c) host::AddDemoT1Pages(*db, kYear, c, c, 1);
    tx.Commit();
  }
  ClientDb::ReadScope read(*db);  // the list holds one read snapshot across a scroll
  PQPageRdr rdr(*db, kPlanT1);
  int32_t c = 0;
  std::string text;
  for (auto _ : state) {
    c = c % clients + 1;
    int status;
    rdr.StartClient(c, c, kYear, &status);
    if (rdr.SeekPage("T1G", 0, 0, &status)) {
      rdr.GetField(host::kLineRefund, &text);
      rdr.GetField(host::kLineTotalIncome, &text);
    }
    rdr.SeekPage("S03", 0, 0, &status);
    benchmark::DoNotOptimize(rdr.GetField(360, &text));
  }
}
BENCHMARK(BM_FilterReadsOfOneClient)->Arg(1000)->Arg(100000);

}  // namespace
}  // namespace kx
