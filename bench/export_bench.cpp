// The exports on a 100,000-client demo practice: the comma-separated export of 10 columns of
// every T1 client, and the practice-management export of 10,000 T1 clients.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench_practice.h"
#include "clist/exchange/doc_export_context.h"
#include "clist/exchange/exporter.h"
#include "clist/exchange/practice_export.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "host/headless_list_session.h"
#include "suite/kx_db.h"
#include "suite/practice_clients.h"
#include "suite/setup_block.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

// Open() fills the context with the address of the setup block beside it, so a session stays at
// one heap address and is not copied.
struct Session {
  std::unique_ptr<host::HeadlessListSession> list;
  SetupBlock setup;
  clist::ExportContext ctx;
  std::vector<clist::ExportEntry> clients;  // every T1 client, in the file's order
};

// Opened once and kept to the end of the process (the module's own state goes first).
Session* Open() {
  // Set only after complete success, so after a failure the next benchmark tries again.
  static Session* open = nullptr;
  if (open) return open;
  host::DemoOptions options;
  // A practice of its own, because BM_PracticeExport10000 writes to its client store.
  options.folder = bench::BenchPath("demo-100000-export-v1");
  options.clients = 100000;
  options.year = kYear;
  if (!bench::MakeDemoOnce(options)) return nullptr;
  auto s = std::make_unique<Session>();
  clist::SuiteSession session;
  session.plan = kPlanT1;
  session.year = kYear;
  std::string error;
  s->list = host::HeadlessListSession::Open(options.folder, session, &error,
                                            ClientDb::Mode::kOpenExisting);
  // The order matters: the document exists only when the session has opened, and the short circuit
  // keeps a null list from being used.
  if (!s->list || !clist::ExportContextOf(s->list->Doc(), nullptr, &s->setup, &s->ctx)) {
    std::fprintf(stderr, "cannot open the demo practice: %s\n", error.c_str());
    return nullptr;
  }
  s->list->Doc().Objects()->clients->WalkPhysical([&](const KxDbRec_t& rec, int32_t) {
    s->clients.push_back({rec.FileId(), rec.Client(), 'P'});
    return true;
  });
  // Ownership ends here on purpose: the session is never deleted. On the failure paths above, the
  // unique_ptr still cleans up.
  open = s.release();
  return open;
}

void BM_CsvExport10Columns(benchmark::State& state) {
  Session* s = Open();
  if (!s) return state.SkipWithError("no demo practice");
  clist::ExportOptionBlock o;
  o.SetMode(clist::kExportCommaSeparated);
  for (int tag : {1, 2, 3, 4, 5, 8, 10, 13, 19, 24}) o.Select(tag);
  o.SetPath(bench::BenchPath("export.csv"));
  for (auto _ : state) {
    // Each run gets a new list over the same clients, so it starts at the first entry; building it
    // is part of the measured time.
    clist::ExportEntryList batch(s->clients);
    if (!clist::RunExport(s->ctx, batch, o)) return state.SkipWithError("the export failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s->clients.size()));
}
BENCHMARK(BM_CsvExport10Columns)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PracticeExport10000(benchmark::State& state) {
  Session* s = Open();
  if (!s) return state.SkipWithError("no demo practice");
  const std::string folder = bench::BenchPath("practice-out");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  clist::PracticeExportContext p;
  p.db = s->ctx.db;
  p.plan = kPlanT1;
  p.year = kYear;
  p.setup.folder = folder;
  p.setup.idMode = 2;
  // The limit keeps the end iterator inside the vector when the practice has fewer than 10,000 T1
  // clients.
  std::vector<clist::ExportEntry> some(s->clients.begin(),
                                       s->clients.begin() + std::min<size_t>(10000, s->clients.size()));
  std::vector<PracticeClientInfo> fresh;
  for (const auto& e : some) {
    // An entry with nothing but the client number set; storing it again is what puts a client back
    // to the state before its export.
    PracticeClientInfo info;
    info.SetClient(e.client);
    fresh.push_back(info);
  }
  PracticeClients store(*p.db, kPlanT1);
  for (auto _ : state) {
    // Undoes the previous run outside the measured time: the store entries are reset and the
    // exported files removed, so each run has the full set to export.
    state.PauseTiming();
    store.AddOrUpdateAll(fresh);  // not exported yet
    std::filesystem::remove_all(folder + "/SimpleClient", ec);
    state.ResumeTiming();
    clist::ExportEntryList batch(some);
    auto r = clist::RunPracticeExport(p, batch);
    // A run that leaves out even one client counts as failed, since its time could not be
    // compared. This check relies on the reset above.
    if (!r.ok || r.exported != int(some.size())) return state.SkipWithError("the export failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(some.size()));
}
// A fixed count keeps the untimed reset from being repeated more often than needed.
BENCHMARK(BM_PracticeExport10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kx
