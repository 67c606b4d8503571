// kxclients list: the rows of a client list exactly as the row window holds them, for the
// current user of the practice's setup block (his rights and user list), in one sort order and
// through one filter: a window positioned and paged as the view would, or the whole list read
// a page at a time. The list is reached only through the module's entry and its document.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "clist/filters/filter_catalogue.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/model/list_row.h"
#include "clist/model/plan.h"
#include "clist/model/row_window.h"
#include "clist/common/resource_strings.h"
#include "clist/model/sort_kinds.h"
#include "clist/window/column_catalogue.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/list_page.h"
#include "host/headless_list_session.h"
#include "host/session_args.h"
#include "host/terminal_progress.h"

namespace kx::host {
namespace {

constexpr int kDefaultRows = 40;
constexpr const char* kUsage =
    "usage: kxclients list --data DIR --plan T1|T2|T3|T5013 [--year Y] [--type 0..12]\n"
    "         [--filter ID] [--from home|end|client:N|percent:P] [--rows K] [--pages N]\n"
    "         [--all] [--lang E|F] [--tsv] [--sort-column N]\n"
    "  --rows K         the page's rows (40 unless told); from the end, the last K\n"
    "  --from percent:P a place in the list in hundredths of a percent (0 to 10000); the\n"
    "                   closing line \"# percent=P\" gives the page's place in the same unit\n"
    "  --sort-column N  sorted as a click on column N's title does (\"kxclients columns\"\n"
    "                   lists them)";
constexpr const char* kPrefix = "kxclients list: ";

// Where the window starts.
struct From {
  enum Kind { kHome, kEnd, kClient, kPercent } kind = kHome;
  long long value = 0;
};

std::optional<From> ParseFrom(const std::string& text) {
  auto number = [](const std::string& digits, long long lo, long long hi) -> std::optional<long long> {
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    long long v = std::stoll(digits);
    if (v < lo || v > hi) return std::nullopt;
    return v;
  };
  if (text == "home") return From{From::kHome, 0};
  if (text == "end") return From{From::kEnd, 0};
  if (text.rfind("client:", 0) == 0) {
    if (auto v = number(text.substr(7), 1, 99999999)) return From{From::kClient, *v};
  } else if (text.rfind("percent:", 0) == 0) {
    if (auto v = number(text.substr(8), 0, clist::CRowWindow::kScale)) return From{From::kPercent, *v};
  }
  return std::nullopt;
}

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

// The list types that show the list sorted by a column.
bool IsColumnSortType(int type) { return type == 11 || type == 12; }

// A column by its place in the return type's column catalogue (0 the first), as a header
// click names it.
bool IsColumn(int plan, int column) {
  return column >= 0 && size_t(column) < clist::ColumnCatalogue(plan).size();
}

// The message boxes the module showed, then the failure (its folder names as given).
int Fail(HeadlessListSession* list, const std::string& message) {
  return FailAfterBoxes(list, kPrefix, message);
}

}  // namespace

int RunList(const Words& words) {
  Args args(words, {"all", "tsv"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok()) return Usage(args.error());
  if (!args.OnlyKnown({"data", "plan", "year", "type", "filter", "from", "rows", "pages", "all",
                       "lang", "tsv", "sort-column"}))
    return Usage(args.error());
  if (!args.Positional().empty()) return Usage("unexpected words");
  if (!args.Has("data") || !args.Has("plan")) return Usage("--data DIR and --plan are needed");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan) return Usage("--plan is T1, T2, T3 or T5013");
  // The list the module opens with unless told otherwise.
  const int type = int(args.GetInt("type", 0, clist::kMaxListType).value_or(0));
  // A sort by a column first, as a header click does: list type 11 unless 12 is asked for.
  const auto sortColumn = args.GetInt("sort-column", 0, 99);
  const int filter = int(args.GetInt("filter", 0, clist::kFilterMaxEntries - 1).value_or(0));
  const int rows = int(args.GetInt("rows", 1, clist::kMaxWindowRows).value_or(kDefaultRows));
  const long long pages = args.GetInt("pages", -1000000000, 1000000000).value_or(0);
  if (!args.ok()) return Usage(args.error());
  From from;
  if (args.Has("from")) {
    auto f = ParseFrom(*args.Get("from"));
    if (!f) return Usage("--from is home, end, client:N or percent:P (0 to 10000)");
    from = *f;
  }
  if (sortColumn && !IsColumn(*plan, int(*sortColumn)))
    return Usage("--sort-column " + std::to_string(*sortColumn) + " is not a column of " +
                 clist::PlanName(*plan) + " (0 to " +
                 std::to_string(clist::ColumnCatalogue(*plan).size() - 1) + ")");
  // A column with an order of its own is sorted as its title's click does: by its list type.
  const int ownOrder = sortColumn ? clist::ColumnListType(*plan, int(*sortColumn)) : -1;
  if (ownOrder >= 0 && args.Has("type"))
    return Usage("column " + std::to_string(*sortColumn) + " has its own order (list type " +
                 std::to_string(ownOrder) + "): no --type with it");
  if (sortColumn && args.Has("type") && !IsColumnSortType(type))
    return Usage("--sort-column shows list type 11 or 12");
  if (!sortColumn && IsColumnSortType(type))
    return Usage("list types 11 and 12 are sorted by a column: give --sort-column N");
  const bool all = args.Has("all");
  if (all && (args.Has("from") || args.Has("pages")))
    return Usage("--all reads the list from its start: no --from or --pages with it");
  std::string sessionError;
  const std::optional<clist::SuiteSession> session = SessionOfArgs(args, *plan, &sessionError);
  if (!session) return Usage(sessionError);
  if (!args.ok()) return Usage(args.error());

  // The practice opened as the host opens it, for the setup block's current user.
  std::string error;
  auto list = HeadlessListSession::Open(*args.Get("data"), *session, &error);
  if (!list) return Fail(nullptr, error);
  clist::CClDoc& doc = list->Doc();
  const clist::Settings& settings = doc.Objects()->settings;
  // The view's size, the list type and the filter, as the view and the style bar choose them.
  doc.UpdateDbListSize(unsigned(rows));
  if (sortColumn) {
    // A walk of the whole file, its progress on the terminal; Ctrl+C cancels it.
    const char language = settings.language;
    list->ModuleApp().makeProgress = [language]() -> std::unique_ptr<CBatchProgressDlg> {
      TerminalProgressOptions o = TerminalProgressDlg::ForStderr();
      o.title = [language](int id) {
        return clist::ResourceString(id, language).value_or(std::string());
      };
      return std::make_unique<TerminalProgressDlg>(std::move(o));
    };
    if (ownOrder >= 0) {
      doc.ChangeListType(unsigned(ownOrder), true);
    } else {
      doc.ClientListSort(unsigned(*sortColumn), true);
      if (doc.GetListType() != clist::SortKindOfListType(11, settings.plan))
        return Fail(list.get(), "the sort by column " + std::to_string(*sortColumn) +
                                    " was cancelled or failed");
      if (type == 12) doc.ChangeListType(12, true);
    }
  } else {
    doc.ChangeListType(unsigned(type), true);
  }
  doc.ChangeFilter(unsigned(filter), -1);
  if (!doc.IsFilterApplied())
    return Fail(list.get(), "filter " + std::to_string(filter) + " is not in the catalogue of " +
                                clist::PlanName(settings.plan) + " " +
                                std::to_string(settings.year));

  ListPrinter out(args.Has("tsv"), settings.plan, settings.language,
                  clist::IsFamilySortKind(doc.GetListType()));
  auto print = [&](unsigned count) {
    for (unsigned r = 0; r < count; ++r) out.Row(LineOfRow(doc, r));
  };
  auto finish = [&] {
    int percent = 0, scale = 0;
    doc.GetCurrentPercentPosition(&percent, &scale);
    out.End(percent);
    std::fprintf(stderr, "%s%s", list->TakeBoxes(kPrefix).c_str(),
                 list->DamageNotice(kPrefix).c_str());
    return 0;
  };
  int moved = 0;

  if (all) {
    out.Header();
    // A page at a time from the start: the page's rows, then a scroll by a page.
    doc.ScrollDbList(INT_MIN, &moved);
    for (;;) {
      if (doc.IsListEndInWindow()) {
        print(RowsHeld(doc));
        break;
      }
      if (RowsHeld(doc) < unsigned(rows)) return Fail(list.get(), "the window holds less than a page");
      print(unsigned(rows));
      if (!doc.ScrollDbList(rows, &moved) || moved != rows)
        return Fail(list.get(), "the list could not be scrolled by a page");
    }
    return finish();
  }

  switch (from.kind) {
    case From::kHome: doc.ScrollDbList(INT_MIN, &moved); break;
    case From::kEnd: {
      // The last page whole: the window at the end may start on the list's last rows only.
      doc.GoToListEnd();
      const unsigned held = RowsHeld(doc);
      if (held < unsigned(rows) && !doc.IsListStartInWindow())
        doc.ScrollDbList(-int(unsigned(rows) - held), &moved);
      break;
    }
    case From::kClient:
      if (!doc.LocateClient(int32_t(from.value)))
        return Fail(list.get(), "client " + std::to_string(from.value) + " is not in the list");
      break;
    case From::kPercent: doc.GoToPercent(int(from.value)); break;
  }
  // Nothing is printed before the list is where it was asked to be.
  out.Header();
  // Page Down or Page Up, N times; at an end the scrolling stops.
  for (long long i = 0; i < (pages < 0 ? -pages : pages); ++i) {
    if (pages > 0 ? doc.IsListEndInWindow() : doc.IsListStartInWindow()) break;
    if (!doc.ScrollDbList(pages > 0 ? rows : -rows, &moved) || moved == 0) break;
  }
  // The page: the window holds one row more, the one the view shows in part.
  print(std::min(RowsHeld(doc), unsigned(rows)));
  return finish();
}

}  // namespace kx::host
