// The client filter test over a whole list: a cursor walking 100,000 T1 clients of a demo
// practice in name order through a filter of each criterion kind, as the list does when the
// user picks a filter that few clients pass. Figures per walk and per client stepped over.
// The practice is generated once and kept in the benchmarks' folder (KX_BENCH_DIR); its
// clients' permanent records (language, e-mail address and the other keyword entries) are the
// demo's own.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "bench_practice.h"
#include "clist/filters/active_filter.h"
#include "clist/filters/day_numbers.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/model/db_trav.h"
#include "clist/model/module_state.h"
#include "host/demo_practice.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/clock.h"
#include "suite/sum_file.h"

namespace kx {
namespace {

constexpr int kYear = 2025;
constexpr int64_t kT1Clients = 100000;
constexpr int64_t kDemoClients = 142858;  // 70 % of them T1
constexpr int kNameKey = 1;

// The practice, generated when its folder does not hold one yet.
ClientDb* Practice() {
  host::DemoOptions o;
  o.folder = bench::BenchPath("filters-t1-100000-v2");
  o.clients = kDemoClients;
  o.seed = 7;
  o.year = kYear;
  if (!bench::MakeDemoOnce(o)) return nullptr;
  return bench::OpenOnce(ClientDb::PathInFolder(o.folder), ClientDb::Mode::kReadOnly);
}

// Local noon of the day the demo's busy season ends: activity lies 0 to 200 days before.
int64_t SeasonEnd() {
  std::tm tm{};
  tm.tm_mday = 30;
  tm.tm_mon = 3;
  tm.tm_year = kYear + 1 - 1900;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

enum Kind { kNone, kUser, kDays, kDates, kStatus, kKeyword, kExpression };

clist::FilterRec_t FilterOf(Kind kind) {
  clist::FilterRec_t r;
  r.SetUserId("*");
  r.SetDays(clist::kFilterUnset, clist::kFilterUnset);
  r.SetDates(clist::kFilterUnset, clist::kFilterUnset);
  switch (kind) {
    case kUser: r.SetUserId("MB"); break;
    case kDays: r.SetDays(0, 30); break;
    case kDates:  // birthdays in the first quarter
      r.SetDates(clist::DayNumber(1, 1, 1867), clist::DayNumber(31, 3, 1867));
      break;
    case kStatus:  // calculated, or printed
      r.SetStatusItem(0, 27);
      r.SetStatusItem(1, 12);
      break;
    case kKeyword: r.SetKeyword(0, 13270, 0); break;  // has an e-mail address
    case kExpression:  // refund or balance over $500, income above $40,000: three references
      r.SetExpression("((%T1G:48400 > 500) %OR (%T1G:48500 > 500)) %AND (%L03:1 > 40000)");
      break;
    default: break;
  }
  clist::ComputeFilterFlags(&r);
  return r;
}

void BM_WalkT1ThroughFilter(benchmark::State& state) {
  ClientDb* db = Practice();
  if (!db) {
    state.SkipWithError("no practice");
    return;
  }
  const Kind kind = Kind(state.range(0));
  FixedClock clock(SeasonEnd());
  ScopedClock scoped(clock);
  clist::Module().Reset();
  clist::Module().year = kYear;
  clist::Module().sumFiles = db->Summaries(kPlanT1);

  clist::FilterEnvironment env;
  env.db = db;
  env.plan = kPlanT1;
  env.year = kYear;
  clist::ActiveFilter filter(env);
  filter.SetNotifier([&](const std::string& m) { state.SkipWithError(m.c_str()); });
  filter.ActivateFilter(FilterOf(kind));
  CBtrvEx* file = db->RecordFile(kPlanT1, kYear);

  int64_t shown = 0, steps = 0;
  for (auto _ : state) {
    ClientDb::ReadScope read(*db);
    clist::CDbTrav cursor(file, 0, kPlanT1, kNameKey, "ADM", "", true, "", false,
                          kind == kNone ? nullptr : &filter);
    std::string id;
    // As the row builder does: the user criterion becomes the cursor's user restriction.
    if (filter.FilterUserId(&id)) cursor.SetPrefix(id, true);
    shown = 0;
    int status = 0;
    for (bool ok = cursor.SeekEnd(true, nullptr, status); ok;
         ok = cursor.Step(true, nullptr, status))
      ++shown;
    steps += kT1Clients;
  }
  state.counters["shown"] = double(shown);
  state.counters["per_client"] =
      benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkT1ThroughFilter)
    ->ArgName("kind")
    ->DenseRange(kNone, kExpression)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace kx
