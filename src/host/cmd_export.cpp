// kxclients export: the clients of a list (or those named) exported as the desktop window's
// export does: a batch control file of the clients with the export's options, handed to the
// list's exporter; the log lines on the terminal.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clist/common/resource_strings.h"
#include "clist/exchange/export_options.h"
#include "clist/exchange/exporter.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/export_run.h"
#include "host/headless_list_session.h"
#include "host/session_args.h"
#include "host/list_page.h"
#include "host/terminal_progress.h"
#include "suite/file_cabinet.h"
#include "suite/kx_db.h"
#include "suite/setup_file.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients export --data DIR --plan T1|T2|T3|T5013 [--year Y] --mode N\n"
    "         [--columns TAG,...] (--clients N,... | --all [--type T] [--filter ID])\n"
    "         [--out PATH] [--append] [--utf8] [--lang E|F]";
constexpr const char* kPrefix = "kxclients export: ";

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

int Fail(HeadlessListSession* list, const std::string& message) {
  return FailAfterBoxes(list, kPrefix, message);
}

// Numbers separated by commas, each within lo..hi; false when one is not.
bool ParseNumbers(const std::string& text, long lo, long hi, std::vector<long>* out) {
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string word = text.substr(at, comma - at);
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const long v = std::stol(word);
    if (v < lo || v > hi) return false;
    out->push_back(v);
    at = comma + 1;
  }
  return !out->empty();
}

// The clients of the list as it shows them: a page at a time from its start.
bool ListClients(clist::CClDoc& doc, std::vector<std::pair<long, long>>* out) {
  constexpr int kRows = 100;
  doc.UpdateDbListSize(kRows);
  int moved = 0;
  doc.ScrollDbList(INT_MIN, &moved);
  for (;;) {
    const bool end = doc.IsListEndInWindow();
    const unsigned held = RowsHeld(doc);
    for (unsigned r = 0; r < (end ? held : unsigned(kRows)) && r < held; ++r) {
      int32_t fileId = 0, client = 0;
      if (doc.GetClientForRow(r, &fileId, &client) && client > 0) out->push_back({fileId, client});
    }
    if (end) return true;
    if (!doc.ScrollDbList(kRows, &moved) || moved != kRows) return false;
  }
}

}  // namespace

int RunExport(const Words& words) {
  Args args(words, {"all", "append", "utf8"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok()) return Usage(args.error());
  if (!args.OnlyKnown({"data", "plan", "year", "mode", "columns", "clients", "all", "type",
                       "filter", "out", "append", "utf8", "lang"}))
    return Usage(args.error());
  if (!args.Positional().empty()) return Usage("unexpected words");
  if (!args.Has("data") || !args.Has("plan") || !args.Has("mode"))
    return Usage("--data DIR, --plan and --mode are needed");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan) return Usage("--plan is T1, T2, T3 or T5013");
  auto mode = args.GetInt("mode", 1, 99);
  // Types 11 and 12 show the list in a column's order, which an export does not choose.
  const int type = int(args.GetInt("type", 0, 10).value_or(0));
  const int filter = int(args.GetInt("filter", 0, clist::kFilterMaxEntries - 1).value_or(0));
  if (!args.ok()) return Usage(args.error());
  if (args.Has("clients") == args.Has("all")) return Usage("give --clients N,... or --all");
  if (!args.Has("all") && (args.Has("type") || args.Has("filter")))
    return Usage("--type and --filter choose the list of --all");
  const bool needsPath = *mode != clist::kExportFileCabinet && *mode != clist::kExportPractice;
  if (needsPath && !args.Has("out")) return Usage("--out PATH is needed for mode " + std::to_string(*mode));
  const std::string out = args.Get("out").value_or("");
  if (out.size() >= clist::ExportOptionBlock::kPathWidth) return Usage("--out is too long");
  clist::ExportOptionBlock options;
  options.SetMode(int32_t(*mode));
  options.SetPath(out);
  options.SetAppend(args.Has("append"));
  if (args.Has("columns")) {
    std::vector<long> tags;
    if (!ParseNumbers(*args.Get("columns"), 0, clist::ExportOptionBlock::kMaxTag - 1, &tags))
      return Usage("--columns is a list of column tags, 0 to 319, separated by commas");
    for (long t : tags) options.Select(int(t));
  }
  std::vector<long> named;
  if (args.Has("clients") && !ParseNumbers(*args.Get("clients"), 1, 99999999, &named))
    return Usage("--clients is a list of client numbers separated by commas");
  std::string error;
  const auto session = SessionOfArgs(args, *plan, &error);
  if (!session) return Usage(error);
  if (!args.ok()) return Usage(args.error());
  auto list = HeadlessListSession::Open(*args.Get("data"), *session, &error,
                                        ClientDb::Mode::kOpenExisting);
  if (!list) return Fail(nullptr, error);
  clist::CClDoc& doc = list->Doc();
  const clist::Settings& settings = doc.Objects()->settings;
  // The text modes write the chosen columns: without one every client's line would be empty
  // (the billing file of the custom edition is the exception).
  const bool textMode = *mode == clist::kExportFixedWidth ||
                        *mode == clist::kExportCommaSeparated || *mode >= 12;
  const bool billing = *mode == clist::kExportCommaSeparated &&
                       doc.Objects()->editions.IsQuintrelVersion();
  if (textMode && !billing && !options.AnySelected())
    return Usage("--columns TAG,... is needed for mode " + std::to_string(*mode));
  if (*mode == clist::kExportFileCabinet) {
    // Without the file cabinet's folder no client could be registered.
    SetupBlock block;
    auto setup = SetupFile::OpenWhole(*args.Get("data"), &error);
    if (!setup || setup->ReadAll(&block, &error) != 0) return Fail(list.get(), error);
    if (FileCabinet(block).GetFileCabinetDataDirectory(false, false).empty())
      return Fail(list.get(), "mode 3 registers the clients in the file cabinet, whose folder is "
                              "not set (kxclients setup --set file-cabinet-folder=DIR); nothing "
                              "was registered");
  }

  // The clients, with their families.
  std::vector<std::pair<long, long>> clients;
  if (args.Has("all")) {
    doc.ChangeListType(unsigned(type), true);
    doc.ChangeFilter(unsigned(filter), -1);
    if (!doc.IsFilterApplied())
      return Fail(list.get(), "filter " + std::to_string(filter) + " is not in the catalogue");
    if (!ListClients(doc, &clients)) return Fail(list.get(), "the list could not be read whole");
  } else {
    CKxDb* kx = doc.Objects()->clients;
    for (long c : named) {
      const int32_t fileId = kx ? kx->GetFileId(int32_t(c)) : 0;
      if (fileId <= 0)
        return Fail(list.get(), "client " + std::to_string(c) + " is not in the " +
                                    clist::PlanName(settings.plan) + " " +
                                    std::to_string(settings.year) + " list");
      clients.push_back({fileId, c});
    }
  }

  const char language = settings.language;
  TerminalProgressOptions po = TerminalProgressDlg::ForStderr();
  po.title = [language](int id) { return clist::ResourceString(id, language).value_or(std::string()); };
  TerminalProgressDlg progress(std::move(po));
  doc.SetExportUtf8(args.Has("utf8"));
  std::string failure;
  // The export's boxes are written with its log lines, so a failure it also logs reads once.
  std::fprintf(stderr, "%s", list->TakeBoxes(kPrefix).c_str());
  list->App().boxes.onShow = [&progress](std::string_view text) { progress.ShowMessage(text); };
  bool ok = RunExportBatch(doc, clients, options, progress, &failure);
  list->App().boxes.onShow = nullptr;
  list->TakeBoxes();
  // An error shown on the way (a keyword request file missing or damaged) is a failed export.
  if (ok && list->ErrorShown()) {
    ok = false;
    failure = "the export did not run to its end";
  }
  if (!ok) {
    std::fprintf(stderr, "%s%s\n", kPrefix, failure.c_str());
    return 1;
  }
  std::printf("export finished: %zu clients in the batch%s%s\n", clients.size(),
              out.empty() ? "" : ", file ", out.c_str());
  return 0;
}

}  // namespace kx::host
