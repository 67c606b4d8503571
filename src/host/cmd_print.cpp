// kxclients print: the client list printed into a PDF file through the list's print batch:
// the clients named, or the whole list of a type and filter in its order.
#include <climits>
#include <cstdio>
#include <string>

#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "host/args.h"
#include "host/batch_console.h"
#include "host/batch_request.h"
#include "host/commands.h"
#include "host/headless_list_session.h"
#include "host/session_args.h"
#include "host/list_page.h"
#include "host/pdf_printer.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients print --data DIR --plan P [--year Y] [--type T] [--filter ID]\n"
    "         [--clients LIST] --pdf OUT.pdf";
constexpr const char* kPrefix = "kxclients print: ";
// Set directly for a whole-list run, and passed as the --command word when ParseBatchRequest reads
// the named clients, so both routes give a request for the same command.
constexpr int kPrintCommand = 32920;
constexpr int kPageRows = 200;

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

// Every client of the list as it is sorted and filtered, a page of rows at a time.
bool WholeList(clist::CClDoc& doc, std::vector<BatchRequest::Entry>* out) {
  // The window is sized to the same number of rows as each scroll below, so that one page follows
  // the other without a gap.
  doc.UpdateDbListSize(kPageRows);
  int moved = 0;
  doc.ScrollDbList(INT_MIN, &moved);
  for (;;) {
    const unsigned held = RowsHeld(doc);
    const bool last = doc.IsListEndInWindow();
    // Before the end of the list the window can hold one row more than the page. If it holds 201,
    // rows 0 to 199 are taken and the scroll by 200 makes row 200 the first row of the next page;
    // taking it here too would add that client twice. On the last page every row held is taken.
    const unsigned take = last ? held : std::min<unsigned>(held, kPageRows);
    for (unsigned r = 0; r < take; ++r) {
      int32_t fileId = 0, client = 0;
      if (doc.GetClientForRow(r, &fileId, &client) && client > 0) out->push_back({client, ' '});
    }
    if (last) return true;
    // A scroll that fails or does not move ends the walk, as the loop would otherwise read the
    // same page forever. The clients of earlier pages are then already in the output, so the
    // caller must not use it after false.
    if (!doc.ScrollDbList(kPageRows, &moved) || moved <= 0) return false;
  }
}

}  // namespace

int RunPrint(const Words& words) {
  Args args(words, {});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok() || !args.OnlyKnown({"data", "plan", "year", "type", "filter", "clients", "pdf"}))
    return Usage(args.error());
  if (!args.Has("data") || !args.Has("plan") || !args.Has("pdf"))
    return Usage("--data DIR, --plan and --pdf OUT.pdf are needed");
  std::string why;
  const std::optional<clist::SuiteSession> chosen = PlanAndYear(args, &why);
  if (!chosen) return Usage(why);
  const clist::SuiteSession& session = *chosen;
  long long type = 0, filter = 0;
  // List types 11 and 12 are sorted by a column, and this command has no option to name one, so
  // the range stops at 10.
  if (args.Has("type")) type = args.GetInt("type", 0, 10).value_or(-1);
  if (args.Has("filter")) filter = args.GetInt("filter", 0, 255).value_or(-1);
  if (!args.ok()) return Usage(args.error());
  BatchRequest request;
  request.command = kPrintCommand;
  // With --clients the type and filter are still checked for range but change nothing: the list is
  // neither sorted nor filtered for named clients.
  if (args.Has("clients")) {
    std::string error;
    Args forList(std::vector<std::string>{"--command", std::to_string(kPrintCommand), "--clients",
                                          *args.Get("clients")},
                 {});
    auto r = ParseBatchRequest(forList, &error);
    if (!r) return Usage(error);
    request = *r;
  }
  std::string error;
  auto list = HeadlessListSession::Open(*args.Get("data"), session, &error);
  if (!list) {
    std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
    return 1;
  }
  clist::CClDoc& doc = list->Doc();
  if (!args.Has("clients")) {
    doc.ChangeListType(unsigned(type), true);
    doc.ChangeFilter(unsigned(filter), -1);
    // An ID from 0 to 255 can still be absent from the catalogue, which shows only after the
    // filter has been asked for.
    if (!doc.IsFilterApplied()) {
      std::fprintf(stderr, "%sfilter %lld is not in the catalogue\n", kPrefix, filter);
      return 1;
    }
    if (!WholeList(doc, &request.clients)) {
      std::fprintf(stderr, "%sthe list could not be read to its end\n", kPrefix);
      return 1;
    }
  }
  const std::string pdf = *args.Get("pdf");
  // Kept for the whole run: what the PDF printer needs stays set up between its uses.
  const std::unique_ptr<Printer> first = MakePdfPrinter(pdf, &error);
  // Reported here because the factory below throws its own error text away.
  if (!first) {
    std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
    return 1;
  }
  // The path is captured by value, so the factory holds its own copy.
  list->ModuleApp().makePrinter = [pdf] {
    std::string ignored;
    return MakePdfPrinter(pdf, &ignored);
  };
  TempPath file("kxprint");
  if (!file.ok() || !WriteBatchFile(request, doc, 0, file.Path(), &error)) {
    std::fprintf(stderr, "%s%s\n", kPrefix, error.empty() ? "no temporary file" : error.c_str());
    return 1;
  }
  int rc = RunBatchFile(doc, file.Path(), kPrefix);
  if (rc == 0)
    std::printf("pdf: %s\n", pdf.c_str());
  else
    std::fprintf(stderr, "%sthe list was not printed to %s\n", kPrefix, pdf.c_str());
  return rc;
}

}  // namespace kx::host
