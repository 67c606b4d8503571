// kxclients audit: the audit events of a practice, oldest first.
#include <cstdio>
#include <ctime>
#include <string>

#include "clist/model/plan.h"
#include "host/args.h"
#include "host/commands.h"
#include "suite/audit.h"
#include "suite/client_db.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

constexpr const char* kUsage = "usage: kxclients audit --data DIR [--plan P] [--client N] [--tsv]";
constexpr const char* kPrefix = "kxclients audit: ";

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

}  // namespace

// Options are checked in full before the database is opened, so a mistyped one costs no file
// access. Returns 1 when the database can't be opened and 0 once the events are printed, even if
// there are none.
int RunAudit(const Words& words) {
  Args args(words, {"tsv"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok() || !args.OnlyKnown({"data", "plan", "client", "tsv"})) return Usage(args.error());
  if (!args.Has("data")) return Usage("--data DIR is needed");
  // Plan and client stay 0 when their option is not given.
  int plan = 0;
  if (auto p = args.Get("plan")) {
    auto parsed = clist::ParsePlan(*p);
    if (!parsed) return Usage("--plan is T1, T2, T3 or T5013");
    plan = *parsed;
  }
  int32_t client = 0;
  // A refused number becomes 0 just long enough to reach the second args.ok() check, which reports
  // it before any event is listed.
  if (args.Has("client")) client = int32_t(args.GetInt("client", 1, 99999999).value_or(0));
  if (!args.ok()) return Usage(args.error());
  std::string error;
  auto db = ClientDb::Open(ClientDb::PathInFolder(*args.Get("data")), ClientDb::Mode::kReadOnly,
                           &error);
  if (!db) {
    std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
    return 1;
  }
  const bool tsv = args.Has("tsv");
  if (tsv) std::printf("time\tuser\tevent\tplan\tyear\tfileid\tclient\tvalue1\tvalue2\ttext\n");
  for (const AuditEvent& e : ListAuditEvents(*db, plan, client)) {
    time_t t = time_t(e.time);
    std::tm tm{};
    // The time is broken down as UTC, which the Z in the format states: 951868800 prints as
    // 2000-03-01 00:00:00Z.
    gmtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%SZ", &tm);
    // PlanName is asked for plans 1 to 4; an event with another plan number shows a dash.
    const std::string planName = e.plan >= 1 && e.plan <= 4 ? clist::PlanName(e.plan) : "-";
    // The two layouts differ in order: the tab-separated one has the file id before the client,
    // the readable one the client first. Keep the former in step with its heading line.
    if (tsv)
      std::printf("%s\t%s\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%s\n", when, Cp1252ToUtf8(e.user).c_str(),
                  e.event, planName.c_str(), e.year, e.fileId, e.client, e.value1, e.value2,
                  Cp1252ToUtf8(e.text).c_str());
    else
      std::printf("%s  %-4s  event %-4d %-5s %d  client %-8d file %-8d values %d %d  %s\n", when,
                  Cp1252ToUtf8(e.user).c_str(), e.event, planName.c_str(), e.year, e.client,
                  e.fileId, e.value1, e.value2, Cp1252ToUtf8(e.text).c_str());
  }
  return 0;
}

}  // namespace kx::host
