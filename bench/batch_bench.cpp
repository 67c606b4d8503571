// The batch actions on a 100,000-client demo practice: a status change and a user id change
// over 10,000 clients, printing 10,000 rows into a PDF file, and reading a batch file of
// 100,000 entries.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_practice.h"
#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/batch/batch_ctrl_wtr.h"
#include "clist/model/cl_doc.h"
#include "host/headless_list_session.h"
#include "platform/headless_progress.h"
#include "platform/host_app.h"
#include "platform/live_objects.h"
#include "suite/kx_db.h"
#include "suite/scratch_dir.h"
#ifdef KX_BENCH_PDF
#include "host/pdf_printer.h"
#endif

namespace kx {
namespace {

constexpr int kYear = 2025;
// Upper limit of the walk in Practice(). A practice with fewer T1 clients gives a shorter list,
// which is why the item counts use clients.size() and not this number.
constexpr size_t kBatchClients = 10000;

struct BatchPractice {
  std::unique_ptr<host::HeadlessListSession> list;
  std::vector<std::pair<int32_t, int32_t>> clients;  // file id, client: the first 10,000 entered
};

// The practice the batches change (its own, since they change it), opened once.
BatchPractice* Practice() {
  // The static is filled by the first call and shared by the benchmarks after it. A failure is
  // kept as well: the null stays, and later calls return it without trying again. The object is
  // never deleted, so the session stays open until the process ends.
  static BatchPractice* practice = [] {
    host::DemoOptions o;
    o.folder = bench::BenchPath("demo-100000-batch-v1");
    o.clients = 100000;
    o.year = kYear;
    if (!bench::MakeDemoOnce(o)) return static_cast<BatchPractice*>(nullptr);
    auto* p = new BatchPractice;
    std::string error;
    clist::SuiteSession s;
    s.plan = kPlanT1;
    p->list = host::HeadlessListSession::Open(o.folder, s, &error, ClientDb::Mode::kOpenExisting);
    if (!p->list) return static_cast<BatchPractice*>(nullptr);
    p->list->Doc().Objects();
    // A second, read-only connection serves just to collect the ids. It closes when the lambda
    // returns, while the session opened above stays.
    auto db = ClientDb::Open(ClientDb::PathInFolder(o.folder), ClientDb::Mode::kReadOnly, &error);
    db->Clients(kPlanT1, kYear)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
      p->clients.emplace_back(r.FileId(), r.Client());
      // The result tells the walk whether to go on: with 9,999 pairs collected it is true, and the
      // 10,000th pair makes it false and ends the walk.
      return p->clients.size() < kBatchClients;
    });
    return p;
  }();
  return practice;
}

// A batch file of the practice's clients for `command`.
int WriteBatch(const ScratchDir& dir, int command, uint32_t dialog,
               const std::vector<std::pair<int, int32_t>>& reserves, const std::vector<uint8_t>& option) {
  // The parts go into the file in a fixed order: header, option block if there is one, clients,
  // end. Practice() is used below without a null check, so the caller must have checked it first.
  const std::string path = dir.File("b.ctl");
  clist::CBatchCtrlWtr w;
  w.Init(path.c_str(), true, nullptr);
  clist::_tag_BatchCtrl_t h;
  h.SetCommand(command);
  h.SetFormat(3);
  h.SetProgressDlg(dialog);
  for (auto [i, v] : reserves) h.SetReserve(unsigned(i), v);
  // The last argument announces whether an option block follows the header, so it has to agree
  // with the condition on WriteOption below.
  w.WriteBatchCtrl(&h, clist::_tag_BatchCtrl_t::kSize, !option.empty());
  if (!option.empty()) {
    // The parameter is const; the copy gives WriteOption bytes it can take through a plain
    // pointer.
    std::vector<uint8_t> o = option;
    w.WriteOption(o.data(), unsigned(o.size()), false);
  }
  for (auto [fileId, client] : Practice()->clients) w.WriteClient('P', fileId, client, "");
  w.EndClients();
  // The caller owns the descriptor and has to close it.
  return ::open(path.c_str(), O_RDONLY);
}

void RunBatch(benchmark::State& state, int command, std::vector<std::pair<int, int32_t>> reserves,
              std::vector<uint8_t> option = {}) {
  BatchPractice* p = Practice();
  if (!p) {
    state.SkipWithError("no demo practice");
    return;
  }
  ScratchDir dir;
  HeadlessProgressDlg progress;
  // The batch header can carry the dialog only as a 32-bit number, hence the id. Dialog and id are
  // declared ahead of the loop so that both outlive every run that looks at the header.
  LiveObjectId<CBatchProgressDlg> id(&progress);
  const int fd = WriteBatch(dir, command, id.id(), reserves, option);
  for (auto _ : state) {
    // An error marks the benchmark as failed but does not leave the loop, so the descriptor is
    // still closed below.
    if (!p->list->Doc().BatchProc(fd)) state.SkipWithError("the batch did not run to its end");
    // The window is shared by all runs on this practice, so what one run left there is dropped
    // before the next. This is part of the measured time.
    p->list->App().window.Clear();
  }
  ::close(fd);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(p->clients.size()));
}

// Status change: code 8 (reviewed) on 10,000 clients.
void BM_StatusChange10000(benchmark::State& state) { RunBatch(state, 32928, {{0, 2}, {1, 1}}); }
// The count is fixed because each run works through 10,000 clients of a practice that is not reset
// in between: the second and third runs set the same values again.
BENCHMARK(BM_StatusChange10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// User id change: "B???" on 10,000 clients' families.
void BM_UserIdChange10000(benchmark::State& state) {
  // Bytes 5 to 8 hold the four characters of the new user id, and byte 9 stays zero behind them.
  std::vector<uint8_t> option(10, 0);
  option[5] = 'B';
  option[6] = option[7] = option[8] = '?';
  RunBatch(state, 32922, {}, option);
}
BENCHMARK(BM_UserIdChange10000)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef KX_BENCH_PDF
// Printing 10,000 rows of the list into a PDF file.
void BM_PrintPdf10000(benchmark::State& state) {
  // RunBatch makes the same check, but the session is already needed here to set the printer.
  BatchPractice* p = Practice();
  if (!p) {
    state.SkipWithError("no demo practice");
    return;
  }
  ScratchDir dir;
  const std::string pdf = dir.File("list.pdf");
  // The path is captured by value, so the factory does not depend on the local string.
  p->list->ModuleApp().makePrinter = [pdf] {
    std::string error;
    return host::MakePdfPrinter(pdf, &error);
  };
  RunBatch(state, 32920, {});
  // The session outlives this benchmark, while the path leads into its scratch folder; the factory
  // must not stay behind for a later batch.
  p->list->ModuleApp().makePrinter = nullptr;
}
BENCHMARK(BM_PrintPdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// Reading a batch file of 100,000 format-3 entries.
void BM_ReadBatch100000(benchmark::State& state) {
  ScratchDir dir;
  const std::string path = dir.File("big.ctl");
  {
    // The inner block ends the writer's life before the first reader opens the file.
    clist::CBatchCtrlWtr w;
    w.Init(path.c_str(), true, nullptr);
    clist::_tag_BatchCtrl_t h;
    h.SetCommand(32928);
    h.SetFormat(3);
    w.WriteBatchCtrl(&h, clist::_tag_BatchCtrl_t::kSize, false);
    for (int i = 0; i < 100000; ++i) w.WriteClient('P', 1000 + i, 1000 + i, "Client");
    w.EndClients();
  }
  int64_t read = 0;
  for (auto _ : state) {
    // A new reader for each iteration, so opening the file and reading its header are measured
    // too.
    clist::CBatchCtrlRdr r;
    r.Init(path.c_str(), nullptr);
    long f, c;
    char code, text[100];
    for (bool ok = r.GetFirstClient(&f, &c, &code, text, sizeof text); ok;
         ok = r.GetNextClient(&f, &c, &code, text, sizeof text))
      ++read;
  }
  // The counter already runs over all iterations, so it is not multiplied by them as in RunBatch:
  // two full passes give 200,000.
  state.SetItemsProcessed(read);
}
BENCHMARK(BM_ReadBatch100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
