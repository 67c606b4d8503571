// kxclients filter list|set|clear: the filter catalogue of a practice. "set" edits a
// user-defined filter through the filter editor's own checks; a refused value saves nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "clist/filters/filter_catalogue.h"
#include "clist/filters/filter_edit_dlg.h"
#include "clist/filters/filter_status_pick_dlg.h"
#include "clist/model/plan.h"
#include "clist/common/resource_strings.h"
#include "clist/common/settings.h"
#include "host/args.h"
#include "host/cmd_filter_words.h"
#include "host/commands.h"
#include "suite/cp1252.h"
#include "suite/keyword_list.h"
#include "suite/log_error.h"
#include "suite/setup_file.h"

namespace kx::host {
namespace {

using clist::FilterCatalogue;
using clist::FilterEditDlg;
using clist::FilterRec_t;

constexpr const char* kUsage =
    "usage: kxclients filter list --data DIR [--plan P] [--year Y]\n"
    "       kxclients filter set --data DIR [--plan P] --id 2..9 [--name TEXT] [--user ID|*]\n"
    "                 [--days FROM:TO] [--dates YYYY-MM-DD:YYYY-MM-DD] [--status N,...]\n"
    "                 [--status-mode M] [--keyword [-]ID[=VALUE] ...] [--expr TEXT]\n"
    "       kxclients filter clear --data DIR [--plan P] --id 1..9\n";

// The usage, the status items with their names, the status modes and the expression syntax.
int PrintFilterHelp() {
  std::fputs(kUsage, stdout);
  std::printf("\n--status N,...: up to five status items:\n");
  for (int item : clist::FilterStatusPickDlg::Items())
    std::printf("  %2d  %s\n", item,
                Cp1252ToUtf8(clist::FilterStatusPickDlg::Label(item, 'E')).c_str());
  std::printf("--status-mode M: how the items count (T1 names):\n  0  none set\n");
  for (int mode = 1; mode <= 4; ++mode)
    std::printf("  %d  %s\n", mode,
                Cp1252ToUtf8(clist::ResourceString(clist::StatusModeStringId(mode, 1), 'E')
                                 .value_or(""))
                    .c_str());
  std::fputs(
      "\n--expr TEXT: a test over the client's computed return pages:\n"
      "  %PAGE:FIELD     a field: a page code of three characters, \":\" or \".\", a field number\n"
      "  + - * / ( )     arithmetic; = <> != < > <= >= comparisons\n"
      "  %AND %OR        join groups in parentheses: (A) %AND (B)\n"
      "examples:\n"
      "  %SC9:12 > 0\n"
      "  (%SC9:12 > 0) %OR (%SE5:12 > 0)\n"
      "  ((%SC9:12 > 0) %OR (%SE5:12 > 0)) %AND ((%S03:360 > 0))\n"
      "Check an expression with \"kxclients expr\".\n",
      stdout);
  return 0;
}

int Usage(const std::string& why) {
  std::fprintf(stderr, "kxclients filter: %s\n%s", why.c_str(), kUsage);
  return 2;
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "kxclients filter: %s; nothing was saved\n", why.c_str());
  return 1;
}

// A practice that cannot be read: nothing was tried, so nothing was saved either.
int Fail(const std::string& why) {
  std::fprintf(stderr, "kxclients filter: %s\n", why.c_str());
  return 1;
}

std::string Utf8(const std::string& text) { return Cp1252ToUtf8(text); }

// The two halves of "A:B".
bool SplitPair(const std::string& text, std::string* a, std::string* b) {
  auto colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
  *a = text.substr(0, colon);
  *b = text.substr(colon + 1);
  return true;
}

bool AllDigits(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// "YYYY-MM-DD" as the editor's dd-mm-yyyy text ("*" stays); nothing for another form.
std::optional<std::string> EditorDate(const std::string& iso) {
  if (iso == "*") return iso;
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-' || !AllDigits(iso.substr(0, 4)) ||
      !AllDigits(iso.substr(5, 2)) || !AllDigits(iso.substr(8, 2)))
    return std::nullopt;
  return iso.substr(8, 2) + "-" + iso.substr(5, 2) + "-" + iso.substr(0, 4);
}

struct Opened {
  std::unique_ptr<SetupFile> setup;
  clist::FilterContext context;
};

// Opens the practice's setup block and the catalogue's context: the setup block's return
// type and year unless --plan / --year say otherwise.
int Open(Args& args, Opened* out) {
  std::string error;
  out->setup = SetupFile::OpenWhole(*args.Get("data"), &error);
  if (!out->setup) return Fail(error);
  SetErrorLogFolder(out->setup->Folder());
  clist::Settings settings;
  if (!clist::ReadSettings(*out->setup, &settings, &error)) return Fail(error);
  out->context = clist::FilterContext::FromSettings(settings);
  if (auto plan = args.Get("plan")) {
    auto p = clist::ParsePlan(*plan);
    if (!p) return Usage("--plan must be T1, T2, T3 or T5013");
    out->context.plan = *p;
  }
  if (args.Has("year")) {
    auto year = args.GetInt("year", 1980, 2079);
    if (!year) return Usage(args.error());
    out->context.year = int(*year);
  }
  return 0;
}

int List(Args& args) {
  Opened o;
  if (int rc = Open(args, &o)) return rc;
  FilterCatalogue cat(*o.setup, o.context);
  std::printf(o.context.language == 'F' ? "Filtres de %s %d\n" : "Filters of %s %d\n",
              clist::PlanName(o.context.plan).c_str(), o.context.year);
  for (int n = 0; n < cat.FilterCount(); ++n) {
    FilterRec_t rec;
    clist::FilterDamage damage;
    if (!cat.LoadFilter(n, &rec, &damage)) continue;
    std::string name = rec.DisplayName();
    if (name.size() < 30) name.resize(30, ' ');
    std::printf("%2d  %s  %s%s\n", n, Utf8(name).c_str(),
                Utf8(FilterCriteriaInWords(rec, o.context.plan, o.context.language,
                                                 o.context.Keywords()))
                    .c_str(),
                damage.Any() ? "  [damaged]" : "");
    if (damage.Any())
      std::fprintf(stderr, "kxclients filter: %s\n",
                   Utf8(clist::DamageMessage(n, rec, damage, o.context.language)).c_str());
  }
  return 0;
}

// The entry number of --id within [lo, 9]; 0 after a usage message.
int EntryNumber(Args& args, int lo) {
  if (!args.Has("id")) return 0;
  auto id = args.GetInt("id", lo, clist::kFilterLastUser);
  return id ? int(*id) : 0;
}

// Puts the command-line values into the editor's fields; an unusable value gives the reason.
std::optional<std::string> Fill(Args& args, const clist::FilterContext& ctx, FilterEditDlg* d) {
  if (auto name = args.Get("name")) {
    bool lossless = true;
    std::string text = Utf8ToCp1252(*name, &lossless);
    if (!lossless) return "the name holds characters Windows-1252 cannot show";
    if (text.size() > FilterRec_t::kNameWidth) return "the name is longer than 38 characters";
    d->name = text;
  }
  if (auto user = args.Get("user")) {
    if (!d->UserIdEnabled()) return "this user may see only his own clients: --user is refused";
    bool sixDigits = ctx.sixDigitUserIds && AllDigits(*user) && user->size() <= 6;
    if (*user != "*" && !sixDigits && (user->empty() || user->size() > 4))
      return "the user id \"" + *user + "\" is not 1 to 4 characters";
    d->userId = *user;
  }
  if (auto days = args.Get("days")) {
    std::string from, to;
    bool unset = *days == "*" || *days == "*:*";
    if (!unset && (!SplitPair(*days, &from, &to) || !AllDigits(from) || !AllDigits(to) ||
                   from.size() > 4 || to.size() > 4))
      return "--days is FROM:TO with whole numbers of days (0 to 9999), or *";
    d->daysFrom = unset ? "*" : from;
    d->daysTo = unset ? "*" : to;
  }
  if (auto dates = args.Get("dates")) {
    std::string from, to;
    bool unset = *dates == "*" || *dates == "*:*";
    std::optional<std::string> a, b;
    if (!unset && SplitPair(*dates, &from, &to)) {
      a = EditorDate(from);
      b = EditorDate(to);
    }
    if (!unset && (!a || !b || (*a == "*") != (*b == "*")))
      return "--dates is YYYY-MM-DD:YYYY-MM-DD, or *";
    d->dateFrom = unset ? "*" : *a;
    d->dateTo = unset ? "*" : *b;
  }
  if (auto status = args.Get("status")) {
    clist::FilterStatusPickDlg picker = d->StatusPicker();
    picker.ClearAll();
    std::string list = *status == "none" ? "" : *status;
    int count = 0;
    for (size_t at = 0; at < list.size();) {
      size_t comma = list.find(',', at);
      std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      at = comma == std::string::npos ? list.size() : comma + 1;
      if (!AllDigits(item) || item.size() > 3 || !picker.SetTicked(std::stoi(item), true))
        return "status item \"" + item + "\" is out of range for " +
               clist::PlanName(ctx.plan) + " " + std::to_string(ctx.year) +
               " (1-15, 18-23, 27, 28 where offered)";
      ++count;
    }
    if (count > int(FilterRec_t::kStatusSlots)) return "at most 5 status items";
    d->TakeStatusPick(picker);
  }
  if (args.Has("status-mode")) {
    auto mode = args.GetInt("status-mode", 0, 4);
    if (!mode) return "--status-mode is 0 to 4";
    d->statusMode = int(*mode);
  }
  if (args.Has("keyword")) {
    std::vector<std::string> given = args.GetAll("keyword");
    if (given.size() == 1 && given[0] == "none") given.clear();
    if (given.size() > FilterRec_t::kKeywordSlots) return "at most 4 keyword conditions";
    d->SetLanguage(0);
    for (size_t i = 0; i < FilterRec_t::kKeywordSlots; ++i) {
      d->keyword[i].clear();
      d->value[i].clear();
      if (i >= given.size()) continue;
      std::string k = Utf8ToCp1252(given[i]);
      std::string value;
      if (auto eq = k.find('='); eq != std::string::npos) {
        value = k.substr(eq + 1);
        k = k.substr(0, eq);
        // The record holds a 16-bit value: a larger one would be saved as another number.
        if (!AllDigits(value) || value.size() > 5 || std::stoi(value) > 32767)
          return "the keyword value \"" + value + "\" is not a whole number from 0 to 32767";
      }
      if (!k.empty() && k[0] == '-') k[0] = '!';
      d->keyword[i] = k;
      d->value[i] = value;
    }
  }
  if (auto expr = args.Get("expr")) d->expression = Utf8ToCp1252(*expr);
  return std::nullopt;
}

const char* OptionOfField(int field) {
  switch (field) {
    case FilterEditDlg::kDateFrom:
    case FilterEditDlg::kDateTo: return "--dates";
    case FilterEditDlg::kExpression: return "--expr";
    case FilterEditDlg::kKeyword1: case FilterEditDlg::kKeyword2:
    case FilterEditDlg::kKeyword3: case FilterEditDlg::kKeyword4: return "--keyword";
    default: return "";
  }
}

int Set(Args& args) {
  int n = EntryNumber(args, clist::kFilterFirstUser);
  if (!n) return Usage(args.ok() ? "--id 2..9 is required" : args.error());
  Opened o;
  if (int rc = Open(args, &o)) return rc;
  FilterCatalogue cat(*o.setup, o.context);
  FilterEditDlg d(cat, n);
  if (auto why = Fill(args, o.context, &d)) return Refuse(*why);
  if (!d.Ok()) {
    const clist::FieldRefusal& r = *d.Refusal();
    std::string what = Utf8(r.message);
    if (r.field == FilterEditDlg::kExpression) {
      std::fprintf(stderr, "kxclients filter: --expr refused at position %d: %s\n  %s\n  %*s^\n",
                   r.caret, what.c_str(), Utf8(d.expression).c_str(), r.caret, "");
      return Refuse("the expression does not compile");
    }
    if (r.field < 0) return Refuse("filter " + std::to_string(n) + " could not be saved: " + what);
    return Refuse(std::string(OptionOfField(r.field)) + ": " + what);
  }
  std::printf("%2d  %s  %s\n", n, Utf8(d.Record().DisplayName()).c_str(),
              Utf8(FilterCriteriaInWords(d.Record(), o.context.plan, o.context.language,
                                         o.context.Keywords()))
                  .c_str());
  if (d.Record().Flags() == 0)
    std::fprintf(stderr, "kxclients filter: filter %d has no criteria; it shows as a spare filter\n", n);
  return 0;
}

int Clear(Args& args) {
  if (!args.Has("id")) return Usage("--id 1..9 is required");
  const auto id = args.GetInt("id", 0, clist::kFilterMaxEntries - 1);
  if (!id) return Usage(args.error());
  const int n = int(*id);
  Opened o;
  if (int rc = Open(args, &o)) return rc;
  FilterCatalogue cat(*o.setup, o.context);
  // "No filter", the queues and the predefined expression are the program's own.
  if (n < SetupBlock::kFirstStoredFilter || n > SetupBlock::kLastStoredFilter) {
    const std::string name = cat.Exists(n) ? " (" + Utf8(cat.DisplayName(n)) + ")" : "";
    std::fprintf(stderr,
                 "kxclients filter: filter %d%s cannot be cleared: only filters 1 to 9 are "
                 "stored; nothing was changed\n",
                 n, name.c_str());
    return 1;
  }
  FilterRec_t rec;
  cat.FilterDefaults(&rec);
  std::string error;
  if (!cat.SaveFilter(n, rec, &error))
    return Refuse("filter " + std::to_string(n) + " could not be saved: " + error);
  std::printf("Filter %d cleared\n", n);
  return 0;
}

}  // namespace

int RunFilter(const Words& words) {
  if (words.empty()) return Usage("list, set or clear?");
  const std::string action = words[0];
  if (action == "help" || action == "--help") return PrintFilterHelp();
  Args args(Words(words.begin() + 1, words.end()), {});
  if (args.HelpAsked()) return PrintFilterHelp();
  std::vector<std::string> known = {"data", "plan", "year"};
  if (action == "set")
    known = {"data", "plan", "id", "name", "user", "days", "dates", "status", "status-mode",
             "keyword", "expr"};
  else if (action == "clear")
    known = {"data", "plan", "id"};
  else if (action != "list")
    return Usage("unknown action \"" + action + "\"");
  if (!args.ok() || !args.OnlyKnown(known)) return Usage(args.error());
  if (!args.Positional().empty()) return Usage("unexpected \"" + args.Positional()[0] + "\"");
  if (!args.Has("data")) return Usage("--data DIR is required");
  for (const char* once : {"data", "plan", "year", "id", "name", "user", "days", "dates",
                           "status", "status-mode", "expr"})
    if (args.GetAll(once).size() > 1) return Usage(std::string("--") + once + " is given twice");
  if (action == "list") return List(args);
  if (action == "set") return Set(args);
  return Clear(args);
}

}  // namespace kx::host
