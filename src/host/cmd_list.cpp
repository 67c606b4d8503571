// kxclients list: the rows of a client list exactly as the row window holds them, for the
// current user of the practice's setup block (his rights and user list), in one sort order and
// through one filter: a window positioned and paged as the view would, or the whole list read
// a page at a time.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clist/filters/active_filter.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/model/list_filters.h"
#include "clist/model/module_state.h"
#include "clist/model/plan.h"
#include "clist/model/resource_strings.h"
#include "clist/model/row_window.h"
#include "clist/model/settings.h"
#include "host/args.h"
#include "host/commands.h"
#include "suite/client_db.h"
#include "suite/cp1252.h"
#include "suite/editions.h"
#include "suite/kx_db_rec.h"
#include "suite/log_error.h"
#include "suite/setup_file.h"

namespace kx::host {
namespace {

using clist::CLstRec;

constexpr int kDefaultRows = 40;
constexpr const char* kUsage =
    "usage: kxclients list --data DIR --plan T1|T2|T3|T5013 [--year Y] [--type 0..12]\n"
    "         [--filter ID] [--from home|end|client:N|percent:P] [--rows K] [--pages N]\n"
    "         [--all] [--lang E|F] [--tsv]";

// The sort kind the host's list type selects.
int SortKindOfType(int type, int plan) {
  static const int kKinds[] = {2, 8, 22, 1, 21, 5, 25, 20, 10, 11, 12, 24, 28};
  if (type == 1 && plan != 1) return 23;
  return kKinds[type];
}

bool IsFamilyKind(int kind) { return kind == 2 || kind == 4 || kind == 28; }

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

// A cell: the field's text without trailing blanks, in UTF-8, on one line.
std::string Cell(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return Cp1252ToUtf8(text);
}

struct Line {
  int32_t client = 0, fileId = 0;
  std::string rel, name, number, date, status1, user;
  bool groupEnd = false;
};

Line LineOf(const clist::CRowWindow& window, int row) {
  Line l;
  CLstRec rec;
  bool marked = false;
  window.GetRowFields(row, &rec, &l.groupEnd, &marked);
  if (const clist::CListRow* r = window.GetRowRecord(row)) {
    l.client = r->client;
    l.fileId = r->fileId;
  }
  uint8_t rel = rec.Byte(CLstRec::kRelation);
  l.rel = rel && rel != ' ' ? Cell(std::string(1, char(rel))) : "";
  l.name = Cell(rec.Get(CLstRec::kName));
  l.number = Cell(rec.Get(CLstRec::kIdNumber));
  l.date = Cell(rec.Get(CLstRec::kDate));
  l.status1 = Cell(rec.Get(CLstRec::kStatus1));
  l.user = Cell(rec.Get(CLstRec::kPreparer));
  return l;
}

// Characters (not bytes) of a UTF-8 text.
size_t Width(const std::string& utf8) {
  return size_t(std::count_if(utf8.begin(), utf8.end(),
                              [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

std::string Pad(std::string text, size_t width) {
  for (size_t w = Width(text); w < width; ++w) text += ' ';
  return text;
}

class Printer {
 public:
  Printer(bool tsv, int plan, char lang, bool family)
      : tsv_(tsv), plan_(plan), lang_(lang), family_(family) {}

  void Header() {
    if (tsv_) {
      std::printf("client\tfileid\trel\tname\tnumber\tdate\tstatus1\tuser\tgroup_end\n");
      return;
    }
    const bool t1 = plan_ == 1;
    std::string line = Pad(Title(58601), 9) + " " + Pad(lang_ == 'F' ? "Dossier" : "File", 9) +
                       " R " + Pad(Title(58602), 40) + " " +
                       Pad(Title(t1 ? 58603 : plan_ == 3 ? 0 : 58626), 12) + " " +
                       Pad(Title(t1 ? 58608 : 58623), 12) + " " + Pad(Title(58610), 32) + " " +
                       Title(58612);
    std::printf("%s\n", line.c_str());
  }

  void Row(const Line& l) {
    if (tsv_) {
      std::printf("%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%d\n", l.client, l.fileId, l.rel.c_str(),
                  l.name.c_str(), l.number.c_str(), l.date.c_str(), l.status1.c_str(),
                  l.user.c_str(), l.groupEnd ? 1 : 0);
      return;
    }
    std::string line = Pad(std::to_string(l.client), 9) + " " + Pad(std::to_string(l.fileId), 9) +
                       " " + Pad(l.rel, 1) + " " + Pad(l.name, 40) + " " + Pad(l.number, 12) +
                       " " + Pad(l.date, 12) + " " + Pad(l.status1, 32) + " " + l.user;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
    // A family ends with a blank line.
    if (family_ && l.groupEnd) std::printf("\n");
  }

  void End(int percent) { std::printf("# percent=%d\n", percent); }

 private:
  std::string Title(int id) const {
    if (id == 0) return lang_ == 'F' ? "Compte" : "Account";
    return Cp1252ToUtf8(clist::ResourceString(id, lang_).value_or(""));
  }

  bool tsv_;
  int plan_;
  char lang_;
  bool family_;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "kxclients list: %s\n", Cp1252ToUtf8(message).c_str());
  return 1;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "kxclients list: %s\n%s\n", message.c_str(), kUsage);
  return 2;
}

// Puts the window at a percentage of the list: the first entry at or after that place.
bool GoToPercent(clist::CRowWindow& window, int percent) {
  if (!window.GoHome() || percent == 0 || window.Groups().Empty()) return true;
  clist::BuildFamilyBase* builder = window.Builder();
  int32_t first = window.Groups().At(window.Groups().First()).position, landed = 0;
  if (!builder->MoveByFraction(percent, clist::CRowWindow::kScale, first, landed)) return true;
  KxDbRec_t rec;
  const uint8_t* p = builder->GetCursor()->GetRecord(nullptr);
  if (!p) return true;
  std::copy(p, p + KxDbRec_t::kSize, rec.bytes);
  return window.Locate(rec.Client());
}

}  // namespace

int RunList(const Words& words) {
  Args args(words, {"all", "tsv"});
  if (!args.ok()) return Usage(args.error());
  if (!args.OnlyKnown({"data", "plan", "year", "type", "filter", "from", "rows", "pages", "all",
                       "lang", "tsv"}))
    return Usage(args.error());
  if (!args.Positional().empty()) return Usage("unexpected words");
  if (!args.Has("data") || !args.Has("plan")) return Usage("--data DIR and --plan are needed");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan) return Usage("--plan is T1, T2, T3 or T5013");
  auto year = args.GetInt("year", 1980, 2079);
  const int type = int(args.GetInt("type", 0, 12).value_or(2));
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
  const bool all = args.Has("all");
  if (all && (args.Has("from") || args.Has("pages")))
    return Usage("--all reads the list from its start: no --from or --pages with it");
  std::optional<char> lang;
  if (args.Has("lang")) {
    const std::string l = *args.Get("lang");
    if (l != "E" && l != "F" && l != "e" && l != "f") return Usage("--lang is E or F");
    lang = char(std::toupper(uint8_t(l[0])));
  }

  // The current user, his rights and user list, and the practice's options.
  const std::string folder = *args.Get("data");
  std::string error;
  auto setup = SetupFile::Open(folder, &error);
  if (!setup) return Fail(error);
  SetErrorLogFolder(setup->Folder());
  clist::Settings settings;
  if (!clist::ReadSettings(*setup, &settings, &error)) return Fail(error);
  settings.plan = *plan;
  if (year) settings.year = int(*year);
  if (lang) settings.language = *lang;

  auto db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kReadOnly, &error);
  if (!db) return Fail(error);
  CBtrvEx* file = db->RecordFile(settings.plan, settings.year);
  if (!file) return Fail("no client file for " + clist::PlanName(settings.plan) + " " +
                         std::to_string(settings.year));
  clist::Module().Reset();
  clist::FillModuleState(settings, &clist::Module());
  clist::Module().sumFiles = db->Summaries(settings.plan);
  SuiteEditions editions;  // the firm editions change nothing this command shows

  clist::FilterCatalogue catalogue(*setup, clist::FilterContext::FromSettings(settings));
  clist::ActiveFilter activeFilter(clist::FilterEnvironment{
      db.get(), settings.plan, settings.year, settings.summaryYearsBack, settings.language,
      nullptr});
  activeFilter.SetNotifier([](const std::string& text) {
    std::fprintf(stderr, "kxclients list: %s\n", Cp1252ToUtf8(text).c_str());
  });
  clist::CatalogueFilters filters(catalogue, activeFilter);
  clist::RowSource source;
  source.settings = &settings;
  source.summaries = db->Summaries(settings.plan);
  source.clients = db->Clients(settings.plan, settings.year);
  source.editions = &editions;
  source.filters = &filters;

  clist::CRowWindow window(source, db.get(), file, nullptr);
  const int kind = SortKindOfType(type, settings.plan);
  window.SetWindowSize(rows);
  window.SetSortKind(kind);
  if (!window.SetFilter(filter, false))
    return Fail("filter " + std::to_string(filter) + " is not in the catalogue of " +
                clist::PlanName(settings.plan) + " " + std::to_string(settings.year));

  Printer out(args.Has("tsv"), settings.plan, settings.language, IsFamilyKind(kind));
  out.Header();
  auto print = [&](int count) {
    for (int r = 0; r < count; ++r) out.Row(LineOf(window, r));
  };
  int percent = 0, scale = 0;

  if (all) {
    // A page at a time from the start: the page's rows, then a scroll by a page.
    window.GoHome();
    for (;;) {
      if (window.EndInWindow()) {
        print(window.RowCount());
        break;
      }
      if (window.RowCount() < rows) return Fail("the window holds less than a page");
      print(rows);
      int32_t moved = 0;
      if (!window.ScrollRows(rows, &moved) || moved != rows)
        return Fail("the list could not be scrolled by a page");
    }
    window.GetPercentPosition(&percent, &scale);
    out.End(percent);
    return 0;
  }

  bool placed = true;
  switch (from.kind) {
    case From::kHome: placed = window.GoHome(); break;
    case From::kEnd: placed = window.GoEnd(); break;
    case From::kClient: placed = window.Locate(int32_t(from.value)); break;
    case From::kPercent: placed = GoToPercent(window, int(from.value)); break;
  }
  if (!placed && from.kind == From::kClient)
    return Fail("client " + std::to_string(from.value) + " is not in the list");
  // Page Down or Page Up, N times; at an end the scrolling stops.
  for (long long i = 0; i < (pages < 0 ? -pages : pages); ++i) {
    if (pages > 0 ? window.EndInWindow() : window.StartInWindow()) break;
    int32_t moved = 0;
    if (!window.ScrollRows(pages > 0 ? rows : -rows, &moved) || moved == 0) break;
  }
  print(window.RowCount());
  window.GetPercentPosition(&percent, &scale);
  out.End(percent);
  return 0;
}

}  // namespace kx::host
