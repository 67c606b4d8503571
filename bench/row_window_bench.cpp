// The row window at practice sizes: 10,000, 100,000 and 1,000,000 T1 clients, for the family
// list (list type 0) and the client-number list (list type 2): home, a page down of 40 rows, a
// jump to 50 % by fraction, end, locating a client, the telephone search and the column sort
// on a text column (a walk of the whole file, with its progress), and then the list sorted by
// that column (list type 11). BM_PagingPeakMemory opens
// the list and pages through 1,000 pages, and reports the peak resident size (getrusage
// ru_maxrss); run it alone.
//
// The practices (T1 families with their summary records) are made once and kept under
// the benchmarks' folder (KX_BENCH_DIR) for later runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_list.h"
#include "bench_practice.h"
#include "clist/model/module_state.h"
#include "clist/model/row_window.h"
#include "clist/common/settings.h"
#include "clist/model/sort_kinds.h"
#include "suite/batch_progress.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/kx_db.h"
#include "suite/sum_file.h"

namespace kx {
namespace {

constexpr int kYear = 2025;
constexpr int kPageRows = 40;
constexpr int kCityColumn = 21;  // a text column of the T1 list
constexpr int kFamilyType = 0, kNumberType = 2;

const char* const kCities[] = {"Montr\xE9" "al", "Qu\xE9" "bec", "Laval", "Gatineau", "Toronto",
                               "Ottawa", "Sherbrooke", "Halifax", "Calgary", "Vancouver"};

std::string PracticeFolder(int64_t n) {
  return bench::BenchPath("rows-t1-" + std::to_string(n) + "-v1");
}

// The telephone number of a client: unique, from its number.
std::string PhoneOf(int32_t client) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "(514) %03d-%04d", client / 10000 % 1000, client % 10000);
  return buf;
}

// n T1 clients in families of one to four (head, spouse, dependants), each with a summary.
bool Fill(ClientDb& db, int64_t n) {
  const auto surnames = bench::Surnames(), givenNames = bench::GivenNames();
  std::mt19937 rng{uint32_t(n)};
  int64_t made = 0, stored = 0;
  int32_t head = 0;
  int left = 0;
  const char* surname = "";
  int st = db.Clients(kPlanT1, kYear)->AddClients(
      [&](CKxDb::NewClient* c) {
        if (made == n) return false;
        int32_t client = int32_t(1001 + made++);
        int role = 1;
        if (left == 0) {
          head = client;
          left = int(rng() % 4);
          surname = surnames[rng() % surnames.size()];
        } else {
          role = left == 1 ? 2 : 3;
          --left;
        }
        const char* given = givenNames[rng() % givenNames.size()];
        c->role = role;
        c->rec.SetClient(client);
        c->rec.SetFileId(head);
        c->rec.SetT1Name(surname, given);
        c->rec.SetUser("ADM");
        c->rec.SetNumber(int32_t(100000000 + rng() % 900000000));
        c->rec.SetDate(int32_t(19300101 + (rng() % 90) * 10000 + (rng() % 12) * 100 + rng() % 28));
        c->rec.SetActivity(uint32_t(1600000000 + rng() % 100000000));
        SumRec_t& s = c->sum;
        s.Set(SumRec_t::kSurname, surname);
        s.Set(SumRec_t::kGiven, given);
        s.Set(SumRec_t::kUser, "ADM");
        s.SetNumber(c->rec.Number());
        s.SetDate(c->rec.Date());
        s.SetActivity(c->rec.Activity());
        s.SetFlagFields(false, role, rng() % 3 == 0, 1 + int(rng() % 12));
        s.SetStatus(uint32_t(rng()) & 0x1FFF);
        s.Set(SumRec_t::kPhone1, PhoneOf(client));
        char street[SumRec_t::kStreet.width + 1];
        std::snprintf(street, sizeof street, "%u rue Principale", unsigned(1 + rng() % 9999));
        s.Set(SumRec_t::kStreet, street);
        s.Set(SumRec_t::kCity, kCities[rng() % std::size(kCities)]);
        return true;
      },
      &stored);
  if (st != kBtrOk || stored != n) {
    std::fprintf(stderr, "adding the clients: status %d, %lld stored\n", st, (long long)stored);
    return false;
  }
  return true;
}

// The resident memory of the process's own (anonymous) pages now, from /proc/self/status: the
// rest of the peak is the database file's memory map.
long AnonKilobytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// A progress dialog that only counts, as a batch without a screen would show it, and samples
// the process's own memory now and then while the work runs.
class CountingProgress : public CBatchProgressDlg {
 public:
  void CheckForMessages() override {
    if (pumps++ % 16 == 0) peakAnon = std::max(peakAnon, AnonKilobytes());
  }
  bool GetCancelled() const override { return false; }
  void SetCancelled(bool) override {}
  void Reset() override { steps = pumps = 0; }
  void Init(int, int count) override { total = count; }
  void NextBatchTransaction() override { ++steps; }
  void InitAtomicProgressBar(int) override {}
  void AdvanceAtomicProgressBar() override {}
  void FillAtomicProgressBar() override {}
  void PostToLog(std::string_view) override {}
  void TransactionStatusMessage(std::string_view, int) override {}
  void ClearStatusLines() override {}
  int64_t steps = 0, pumps = 0, total = 0;
  long peakAnon = 0;
};

// An open practice and its list, as a document would hold them.
struct OpenList {
  std::unique_ptr<bench::BenchList> list;
  clist::CRowWindow* window = nullptr;
  ClientDb* db = nullptr;
  std::vector<int32_t> clients;  // some clients spread over the list, for the lookups
};

OpenList* Open(int64_t n, int type) {
  static std::map<std::pair<int64_t, int>, std::unique_ptr<OpenList>> open;
  auto& slot = open[{n, type}];
  if (slot) return slot.get();
  std::string folder = PracticeFolder(n);
  if (!bench::MakeDatabaseOnce(ClientDb::PathInFolder(folder),
                               [n](ClientDb& db) { return Fill(db, n); }))
    return nullptr;
  auto list = std::make_unique<OpenList>();
  list->list = bench::OpenBenchList(folder, kYear, type, kPageRows);
  if (!list->list) return nullptr;
  list->window = list->list->window.get();
  list->db = list->list->db.get();
  std::mt19937 rng(7);
  for (int i = 0; i < 64; ++i) list->clients.push_back(int32_t(1001 + rng() % uint64_t(n)));
  slot = std::move(list);
  return slot.get();
}

clist::CRowWindow* Window(benchmark::State& state, OpenList** list = nullptr) {
  OpenList* l = Open(state.range(0), int(state.range(1)));
  if (!l) {
    state.SkipWithError("no practice");
    return nullptr;
  }
  if (list) *list = l;
  return l->window;
}

void BM_Home(benchmark::State& state) {
  auto* w = Window(state);
  if (!w) return;
  for (auto _ : state) benchmark::DoNotOptimize(w->GoHome());
}

// Pages of rows down from the start, from the start again at the end.
void PageDown(benchmark::State& state, clist::CRowWindow* w) {
  if (!w) return;
  w->GoHome();
  int32_t moved = 0;
  for (auto _ : state) {
    w->ScrollRows(kPageRows, &moved);
    if (w->EndInWindow()) {
      state.PauseTiming();
      w->GoHome();
      state.ResumeTiming();
    }
  }
}

void BM_PageDown(benchmark::State& state) { PageDown(state, Window(state)); }

// Jumps by half the list, down from the start and back.
void JumpHalf(benchmark::State& state, clist::CRowWindow* w) {
  if (!w) return;
  w->GoHome();
  int32_t moved = 0;
  bool down = true;
  for (auto _ : state) {
    w->ScrollRows(down ? 5000 : -5000, &moved);
    down = !down;
  }
}

void BM_JumpHalf(benchmark::State& state) { JumpHalf(state, Window(state)); }

void BM_End(benchmark::State& state) {
  auto* w = Window(state);
  if (!w) return;
  for (auto _ : state) benchmark::DoNotOptimize(w->GoEnd());
}

void BM_Locate(benchmark::State& state) {
  OpenList* l = nullptr;
  auto* w = Window(state, &l);
  if (!w) return;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(w->Locate(l->clients[i++ % l->clients.size()]));
}

// The telephone of a client somewhere in the list, searched from another: a walk of the
// summary files up to the match.
void BM_FindByPhone(benchmark::State& state) {
  OpenList* l = nullptr;
  auto* w = Window(state, &l);
  if (!w) return;
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    int32_t file = 0, client = 0;
    int32_t wanted = l->clients[i % l->clients.size()];
    int32_t from = l->clients[(i + 1) % l->clients.size()];
    ++i;
    ClientDb::ReadScope scope(*l->db);
    found += w->Builder()->FindByPhone(file, client, PhoneOf(wanted).substr(6), from);
  }
  if (found != int(state.iterations())) state.SkipWithError("a telephone was not found");
}

long PeakKilobytes();

// The peak resident size grows by what the sort holds at once and by the pages of the file it
// maps (the process's first sort of that size; run it alone for a clean figure); the process's
// own memory, sampled during the sort, by what it holds (anon_kB_growth), and after it by the
// sort values the list keeps (anon_kB_kept).
void BM_SortByColumn(benchmark::State& state) {
  auto* w = Window(state);
  if (!w) return;
  CountingProgress progress;
  long before = PeakKilobytes(), anonBefore = AnonKilobytes();
  for (auto _ : state)
    if (!w->SortByColumn(kCityColumn, &progress)) state.SkipWithError("sort failed");
  state.counters["records"] = double(progress.steps);
  state.counters["peak_kB_growth"] = double(PeakKilobytes() - before);
  state.counters["anon_kB_growth"] =
      double(std::max(progress.peakAnon, AnonKilobytes()) - anonBefore);
  state.counters["anon_kB_kept"] = double(AnonKilobytes() - anonBefore);
  state.SetItemsProcessed(state.iterations() * progress.steps);
}

// The list sorted by the city column (list type 11): a page down, a jump by half, and the
// first read after another program changed a client, which matches the sort values with the
// file once.
clist::CRowWindow* SortedWindow(benchmark::State& state, OpenList** list = nullptr) {
  static std::set<clist::CRowWindow*> sorted;
  auto* w = Window(state, list);
  if (w && sorted.insert(w).second && !w->SortByColumn(kCityColumn, nullptr)) {
    state.SkipWithError("sort failed");
    return nullptr;
  }
  return w;
}

void BM_SortedPageDown(benchmark::State& state) { PageDown(state, SortedWindow(state)); }
void BM_SortedJumpHalf(benchmark::State& state) { JumpHalf(state, SortedWindow(state)); }

void BM_SortedAfterOutsideChange(benchmark::State& state) {
  OpenList* l = nullptr;
  auto* w = SortedWindow(state, &l);
  if (!w) return;
  std::string error;
  auto other = ClientDb::Open(ClientDb::PathInFolder(PracticeFolder(state.range(0))),
                              ClientDb::Mode::kOpenExisting, &error);
  if (!other) return state.SkipWithError(error.c_str());
  CBtrvEx* file = other->RecordFile(kPlanT1, kYear);
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KxDbRec_t r;
    int32_t pos = 0;
    if (file->ReadClient(l->clients[i++ % l->clients.size()], r.bytes, sizeof r.bytes, &pos) !=
            kBtrOk ||
        file->Update(pos, r.bytes) != kBtrOk)
      return state.SkipWithError("the other program's change failed");
    state.ResumeTiming();
    benchmark::DoNotOptimize(w->GoHome());
  }
}

void SortedSizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {10000, 100000, 1000000}) b->Args({n, 11});
  b->ArgNames({"clients", "type"});
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {10000, 100000, 1000000})
    for (int type : {kFamilyType, kNumberType}) b->Args({n, type});
  b->ArgNames({"clients", "type"});
}

BENCHMARK(BM_Home)->Apply(Sizes);
BENCHMARK(BM_PageDown)->Apply(Sizes);
BENCHMARK(BM_JumpHalf)->Apply(Sizes);
BENCHMARK(BM_End)->Apply(Sizes);
BENCHMARK(BM_Locate)->Apply(Sizes);
BENCHMARK(BM_FindByPhone)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByColumn)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortedPageDown)->Apply(SortedSizes);
BENCHMARK(BM_SortedJumpHalf)->Apply(SortedSizes);
BENCHMARK(BM_SortedAfterOutsideChange)->Apply(SortedSizes)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- peak memory of paging ---

long PeakKilobytes() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// Opens the list, goes home, then pages down 1,000 times (from the start again whenever the
// end is reached), and reports the process's peak resident size after opening and after
// paging. The peak is the whole process's: run it alone, one size at a time, e.g.
//   kx_bench --benchmark_filter='BM_PagingPeakMemory/clients:1000000/type:0'
void BM_PagingPeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    auto* w = Window(state);
    if (!w) return;
    w->GoHome();
    long opened = PeakKilobytes(), anonOpened = AnonKilobytes();
    int32_t moved = 0;
    for (int page = 0; page < 1000; ++page) {
      w->ScrollRows(kPageRows, &moved);
      if (w->EndInWindow()) w->GoHome();
    }
    state.counters["peak_kB_open"] = double(opened);
    state.counters["peak_kB_paged"] = double(PeakKilobytes());
    state.counters["anon_kB_open"] = double(anonOpened);
    state.counters["anon_kB_paged"] = double(AnonKilobytes());
  }
}
BENCHMARK(BM_PagingPeakMemory)->Apply(Sizes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
