// kxclients demo: creates a demo practice in a data folder.
#include <cstdio>
#include <string>

#include "host/args.h"
#include "host/commands.h"
#include "host/demo_practice.h"
#include "host/terminal_progress.h"

namespace kx::host {

constexpr const char* kUsage =
    "usage: kxclients demo --data DIR [--clients N] [--seed S] [--year YYYY]\n"
    "  creates a demo practice of N clients (100000 unless told) in DIR";

int RunDemo(const Words& words) {
  Args args(words, {});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  args.OnlyKnown({"data", "clients", "seed", "year"});
  DemoOptions options;
  if (auto v = args.GetInt("clients", 0, kMaxDemoClients)) options.clients = *v;
  if (auto v = args.GetInt("seed", 0, INT64_MAX)) options.seed = uint64_t(*v);
  if (auto v = args.GetInt("year", kFirstDemoYear, kLastDemoYear)) options.year = int(*v);
  if (auto v = args.Get("data")) options.folder = *v;
  if (args.ok() && options.folder.empty()) {
    std::fprintf(stderr, "kxclients demo: --data DIR is required\n");
    return 2;
  }
  if (!args.ok() || !args.Positional().empty()) {
    std::fprintf(stderr, "kxclients demo: %s\nusage: kxclients demo --data DIR [--clients N] "
                 "[--seed S] [--year YYYY]\n",
                 args.ok() ? "unexpected words" : args.error().c_str());
    return 2;
  }

  DemoResult r;
  {
    TerminalProgressOptions po = TerminalProgressDlg::ForStderr();
    po.title = [](int) { return std::string("Creating the demo practice"); };
    TerminalProgressDlg dlg(po);  // its bar ends before the result is told
    dlg.Init(0, int(options.clients));
    options.progress = [&](int64_t, int64_t) {
      dlg.NextBatchTransaction();
      dlg.CheckForMessages();
      return !dlg.GetCancelled();
    };
    options.step = [&](const std::string& step) { dlg.TransactionStatusMessage(step); };
    options.cancelled = [&] { return dlg.GetCancelled(); };
    r = CreateDemoPractice(options);
  }
  if (!r.ok) {
    std::fprintf(stderr, "kxclients demo: %s\n", r.error.c_str());
    return 1;
  }
  std::printf("Demo practice created in %s: %lld T1, %lld T2, %lld T3 and %lld T5013 clients "
              "for %d.\n",
              options.folder.c_str(), (long long)r.perPlan[0], (long long)r.perPlan[1],
              (long long)r.perPlan[2], (long long)r.perPlan[3], options.year);
  return 0;
}

}  // namespace kx::host
