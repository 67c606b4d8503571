// The batch work of the list on demo practices: counting the status summary (the whole client
// file in physical order, with the longest stretch between two passes of the window's
// messages), a processing list of kind 10 over every T1 client, and cloning a whole family.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "bench_practice.h"
#include "clist/batch/batch_ctrl_wtr.h"
#include "clist/batch/clone_clients.h"
#include "clist/batch/proc_list.h"
#include "clist/batch/stat_sum_count.h"
#include "clist/model/list_objects.h"
#include "host/demo_practice.h"
#include "host/list_session.h"
#include "platform/headless_app.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/scratch_dir.h"
#include "suite/sum_file.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

// The demo practice of n clients, made when it is not there yet.
ClientDb* Demo(int64_t n) { return bench::DemoDatabase(n, kYear); }

// Measures the whole count and, beside it, the longest time the window would wait for its
// messages. The item rate uses the number of clients walked, not the size asked for.
void BM_StatusSummaryCount(benchmark::State& state) {
  ClientDb* db = Demo(state.range(0));
  if (!db) return state.SkipWithError("no demo practice");
  int64_t clients = 0;
  double longestMs = 0;
  for (auto _ : state) {
    // Taken anew for each iteration, so every count reads under a scope of its own and the cost of
    // entering it is included.
    ClientDb::ReadScope scope(*db);
    clist::StatSumSource source;
    source.clients = db->Clients(kPlanT1, kYear);
    source.summaries = db->Summaries(kPlanT1);
    source.year = kYear;
    source.summaryYearsBack = 1;
    clist::StatSumGrid grid;
    // Restarted for each count, so the time between two iterations is not taken for a stretch. The
    // maximum itself runs over all iterations.
    auto last = std::chrono::steady_clock::now();
    // The dialog lets the window handle its messages every 512 clients.
    clist::CountStatusSummary(source, &grid, [&](const clist::StatSumGrid&, clist::StatSumPlace,
                                                 int64_t walked) {
      // The clock is read only at multiples of 512. A walk reporting each client up to 1,300 gives
      // two stretches, ending at 512 and at 1,024.
      if (walked % 512 == 0) {
        const auto now = std::chrono::steady_clock::now();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
      }
      // Overwritten at each report, so it ends as the total of the last walk; the item count
      // multiplies it by the iterations.
      clients = walked;
      return true;
    });
    benchmark::DoNotOptimize(grid);
  }
  state.SetItemsProcessed(state.iterations() * clients);
  state.counters["clients"] = double(clients);
  state.counters["longest_ms_between_pumps"] = longestMs;
}

// A list session on a demo practice (its setup's user sees every client).
struct Session {
  // Declared before the list, and so destroyed after it: the list is opened on this app and must
  // not outlive it.
  HeadlessApp app;
  std::unique_ptr<host::ListSession> list;
};

// The caller owns the result. On failure the reason goes to stderr, the half-made session is
// deleted and null comes back.
Session* OpenSession(const std::string& folder, ClientDb::Mode mode) {
  auto* s = new Session;
  clist::SuiteSession session;
  session.plan = kPlanT1;
  session.year = kYear;
  std::string error;
  s->list = host::ListSession::Open(folder, session, *s->app.app(), mode, &error);
  if (!s->list) {
    std::fprintf(stderr, "%s\n", error.c_str());
    delete s;
    return nullptr;
  }
  return s;
}

void BM_ProcessingListKind10(benchmark::State& state) {
  // Called for its effect: it makes the practice when it is missing. The session below opens the
  // same folder on a connection of its own.
  if (!Demo(state.range(0))) return state.SkipWithError("no demo practice");
  // Static because the library may call this function several times while it settles the iteration
  // count. It keeps the folder of the first call, which holds as long as the benchmark is
  // registered with a single size. The name has to match the one DemoDatabase builds, here
  // "demo-100000-v1".
  static Session* s = OpenSession(bench::BenchPath("demo-" + std::to_string(state.range(0)) + "-v1"),
                                  ClientDb::Mode::kReadOnly);
  if (!s) return state.SkipWithError("no list session");
  ScratchDir dir;
  const std::string path = dir.File("batch.ctl");
  unsigned count = 0;
  for (auto _ : state) {
    {
      // The batch file is written again for every iteration, because it is opened for writing
      // below and each run has to start from a header without clients. The block ends the writer
      // before the file is opened.
      clist::CBatchCtrlWtr w;
      w.Init(path.c_str(), true, nullptr);
      clist::_tag_BatchCtrl_t h;
      h.SetListSelection(clist::kSourceList);
      h.SetListKind(clist::kListPrint);
      h.SetGrouping(100);
      h.SetFormat(2);
      w.WriteBatchCtrl(&h, clist::_tag_BatchCtrl_t::kSize, false);
      w.EndClients();
    }
    const int fd = ::open(path.c_str(), O_RDWR);
    s->list->Doc().GenProcessingList(fd, &count, nullptr);
    ::close(fd);
  }
  state.counters["entries"] = double(count);
}

// Works on a small practice of its own in a scratch folder, since every iteration adds clients to
// it.
void BM_CloneFamily(benchmark::State& state) {
  ScratchDir dir;
  host::DemoOptions options;
  options.folder = dir.File("practice");
  options.clients = 300;
  options.seed = 4;
  if (!host::CreateDemoPractice(options).ok) return state.SkipWithError("no demo practice");
  Session* s = OpenSession(options.folder, ClientDb::Mode::kOpenExisting);
  if (!s) return state.SkipWithError("no list session");
  // Declared after the scratch folder, so the session is closed first on every way out of the
  // function.
  std::unique_ptr<Session> owner(s);
  clist::ListObjects& o = *s->list->Doc().Objects();
  // The largest family, grown to 6 members with copies of its own members when smaller.
  int32_t fileId = 0;
  size_t largest = 0;
  o.clients->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    auto fam = o.families->Open(r.FileId(), kYear, false);
    // The comparison is strict, so the first of several equally large families wins: sizes 2, 4, 4
    // choose the second family. The comma puts both assignments under the one condition.
    if (fam && fam->Members().size() > largest) largest = fam->Members().size(), fileId = r.FileId();
    return true;
  });
  // Each round copies the last member into the same family under a free client number, so a family
  // of 4 takes two rounds. When a copy fails the loop stops and the benchmark goes on with the
  // smaller family; the counter at the end shows the real size.
  while (largest < 6) {
    auto fam = o.families->Open(fileId, kYear, false);
    const int32_t n = o.clients->FreeClientNumber(1, 99999999);
    if (!o.families->CopyMember(fileId, fam->Members().back().client, kYear, fileId, n, 3, nullptr)) break;
    ++largest;
  }
  // Collected once before the timing, so each iteration clones the same members. The copies go
  // into a new family, and the source family keeps its size.
  std::vector<int32_t> members;
  for (const auto& m : o.families->Open(fileId, kYear, false)->Members()) members.push_back(m.client);
  clist::CloneEnv env;
  env.objects = &o;
  for (auto _ : state) {
    int error = 0;
    if (!clist::CopyFamilyMembers(env, fileId, members.data(), int(members.size()),
                                  clist::kCopyIntoNewFamily, 0, true, &error))
      return state.SkipWithError("the copy failed");
  }
  state.counters["members"] = double(members.size());
}

BENCHMARK(BM_StatusSummaryCount)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessingListKind10)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneFamily)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
