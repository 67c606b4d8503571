// kxclients status-summary: the practice's clients counted by status group and family role,
// as the status summary dialog counts them (the whole client file, the active filter's user
// criterion only), printed as a table or TSV; the HTML report written or sent by e-mail.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "clist/batch/clist_printer.h"
#include "clist/batch/stat_sum_dlg.h"
#include "clist/common/resource_strings.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/headless_list_session.h"
#include "host/pdf_printer.h"
#include "suite/cp1252.h"
#include "suite/mail.h"
#include "suite/paths.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients status-summary --data DIR --plan T1|T2|T3|T5013 [--year Y] [--filter ID]\n"
    "         [--tsv] [--html FILE] [--pdf FILE] [--email]";
constexpr const char* kPrefix = "kxclients status-summary: ";

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

// For failures after the arguments were accepted; the result is the command's exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kPrefix, message.c_str());
  return 1;
}

// Characters of a UTF-8 text (for padding).
int Utf8Length(const std::string& s) {
  int n = 0;
  // Counts the bytes that are not continuation bytes (binary 10xxxxxx): é is 0xC3 0xA9 and counts
  // once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The text right-aligned in `width` characters.
std::string RightAligned(const std::string& s, int width) {
  // A text longer than `width` is returned whole; without the max the negative difference would
  // become a huge size_t.
  return std::string(size_t(std::max(0, width - Utf8Length(s))), ' ') + s;
}

// Writes the counted grid to standard output. The TSV form gives all rows and the four count
// columns whatever the plan; the table gives only the rows and columns of the plan's printed
// report, with widths measured first so that headings and numbers line up.
void PrintGrid(const clist::CStatSumDlg& dlg, int plan, char lang, bool tsv) {
  using clist::StatSumGrid;
  const StatSumGrid& g = dlg.Grid();
  if (tsv) {
    // The first column is the row's number in the grid, which does not change with the language as
    // the label does.
    std::printf("group\tlabel\thead\tspouse\tdependant\ttotal\n");
    for (int r = 0; r < StatSumGrid::kRows; ++r)
      std::printf("%d\t%s\t%d\t%d\t%d\t%d\n", r,
                  Cp1252ToUtf8(clist::StatSumRowLabel(r, plan, lang)).c_str(), g.At(r, 1),
                  g.At(r, 2), g.At(r, 3), g.At(r, 4));
    return;
  }
  // The heading dates the grid in the practice's language (the dialog's own date line, in the
  // system's English form, is not repeated).
  std::printf("%s\n\n", Cp1252ToUtf8(clist::StatSumHeaderLine(dlg.Heading())).c_str());
  // The printout's columns. A title of two lines takes both header lines, one of one line
  // the lower; each column is as wide as its longest title line, the labels' as its longest
  // label.
  const std::vector<int> columns = clist::StatSumPrintedColumns(plan);
  // These arrays are indexed by the grid's column number, not by position in `columns`, hence the
  // size up to the total column. Index 0 stands for the labels, at least 34 characters wide.
  std::string upper[StatSumGrid::kTotalColumn + 1], lower[StatSumGrid::kTotalColumn + 1];
  int widths[StatSumGrid::kTotalColumn + 1] = {34};
  for (int r : clist::StatSumReportRows(plan))
    widths[0] = std::max(widths[0], Utf8Length(Cp1252ToUtf8(clist::StatSumRowLabel(r, plan, lang))));
  for (int c : columns) {
    const std::string title = Cp1252ToUtf8(clist::StatSumColumnTitle(c, plan, lang));
    const size_t end = title.find('\n');
    if (end != std::string::npos) upper[c] = title.substr(0, end);
    // A title without a line break leaves `upper` empty and goes whole into the lower line.
    lower[c] = end == std::string::npos ? title : title.substr(end + 1);
    // Twelve characters at least, so short titles still leave room for the counts.
    widths[c] = std::max({12, Utf8Length(upper[c]), Utf8Length(lower[c])});
  }
  for (const std::string* titles : {upper, lower}) {
    std::string line(size_t(widths[0]), ' ');
    for (int c : columns) line += " " + RightAligned(titles[c], widths[c]);
    // On an all-blank line find_last_not_of returns npos and npos + 1 is 0, so the line becomes
    // empty and is skipped. This drops the upper header line when no title has two lines.
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) std::printf("%s\n", line.c_str());
  }
  int ruleWidth = widths[0];
  // One more for the blank before each column: labels of 34 and three columns of 12 give 34 + 3 *
  // 13 = 73 dashes.
  for (int c : columns) ruleWidth += 1 + widths[c];
  for (int r : clist::StatSumReportRows(plan)) {
    if (r == StatSumGrid::kTotalRow) std::printf("%s\n", std::string(size_t(ruleWidth), '-').c_str());
    const std::string label = Cp1252ToUtf8(clist::StatSumRowLabel(r, plan, lang));
    // The difference cannot be negative, because widths[0] was taken over these same rows and
    // labels.
    std::string line = label + std::string(size_t(widths[0] - Utf8Length(label)), ' ');
    for (int c : columns) line += " " + RightAligned(std::to_string(g.At(r, c)), widths[c]);
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

// Counts once and then feeds the same dialog object to each output asked for: the grid on standard
// output, then the HTML file, the PDF and the e-mail, in that order. The first failure ends the
// run with 1, and what was already written stays. Notes about the reports go to standard error, so
// redirected TSV holds only the table.
int RunStatusSummary(const Words& words) {
  Args args(words, {"tsv", "email"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok()) return Usage(args.error());
  if (!args.OnlyKnown({"data", "plan", "year", "filter", "tsv", "html", "pdf", "email"}))
    return Usage(args.error());
  if (!args.Positional().empty()) return Usage("unexpected words");
  if (!args.Has("data") || !args.Has("plan")) return Usage("--data DIR and --plan are needed");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan) return Usage("--plan is T1, T2, T3 or T5013");
  auto year = args.GetInt("year", 1980, 2079);
  // Filter 0 is used when none is given. The fallback also hides a number that was refused, so the
  // args.ok() test has to follow before `filter` is used.
  const int filter = int(args.GetInt("filter", 0, clist::kFilterMaxEntries - 1).value_or(0));
  if (!args.ok()) return Usage(args.error());

  clist::SuiteSession session;
  session.plan = *plan;
  // Without --year the session keeps its default year.
  if (year) session.year = int(*year);
  std::string error;
  auto list = HeadlessListSession::Open(*args.Get("data"), session, &error);
  if (!list) return Fail(error);
  clist::CClDoc& doc = list->Doc();
  doc.ChangeFilter(unsigned(filter), -1);
  // ChangeFilter's outcome is read from the document: a number within range may still have no
  // entry in the catalogue.
  if (!doc.IsFilterApplied()) return Fail("filter " + std::to_string(filter) + " is not in the catalogue");
  clist::ListObjects& objects = *doc.Objects();
  const clist::Settings& settings = objects.settings;

  clist::CStatSumDlg dlg(objects, doc.GetSetupHandle());
  // Must come before any output, since the grid and the reports use its counts. A count that
  // breaks off prints nothing, so partial totals are not mistaken for real ones.
  if (!dlg.Count(nullptr)) return Fail("the client file could not be read to the end");
  PrintGrid(dlg, settings.plan, settings.language, args.Has("tsv"));

  if (auto html = args.Get("html")) {
    // The report is built from the heading and grid already counted, so its figures agree with the
    // printed table.
    if (!clist::StatSumHtml(dlg.Heading(), dlg.Grid()).WriteFile(*html))
      return Fail("the report " + *html + " could not be written");
    std::fprintf(stderr, "%sreport written to %s\n", kPrefix, html->c_str());
  }
  if (auto pdf = args.Get("pdf")) {
    // A null printer means the PDF could not be set up, with the reason in `error`; a failure
    // while printing is reported separately below.
    std::unique_ptr<Printer> printer = MakePdfPrinter(*pdf, &error);
    if (!printer) return Fail(error);
    if (!dlg.OnPrint(*printer, clist::FooterOf(doc))) return Fail("the summary could not be printed to " + *pdf);
    std::fprintf(stderr, "%spdf: %s\n", kPrefix, pdf->c_str());
  }
  if (args.Has("email")) {
    MailSettings mail;
    // The mail settings are read from the practice's own support files and only when --email is
    // given, so other runs do not need them.
    const std::string path = GetSupportFilePath(settings.dataPath, "mail.ini");
    if (!ReadMailSettings(path, &mail, &error)) return Fail(error);
    if (!dlg.OnEmail(mail, &error)) return Fail("the report was not sent: " + error);
    std::fprintf(stderr, "%sreport sent to %s\n", kPrefix, mail.Support(settings.language).c_str());
  }
  return 0;
}

}  // namespace kx::host
