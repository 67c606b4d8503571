// kxclients columns: the columns of a return type's list, by the number a sort by column
// takes (its place in the list's columns), with their titles, whether the list shows them
// unless told otherwise, and how a click on their title sorts.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "clist/common/resource_strings.h"
#include "clist/common/settings.h"
#include "clist/model/plan.h"
#include "clist/window/column_catalogue.h"
#include "host/args.h"
#include "host/commands.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients columns --plan T1|T2|T3|T5013 [--lang E|F] [--tsv]\n"
    "  N is what \"kxclients list --sort-column N\" takes; a column with its own order sorts at\n"
    "  once, the others by a walk of the whole list (in the desktop window only with\n"
    "  Preferences > User interface > Sort by every column)";

int Usage(const std::string& why) { return UsageError("kxclients columns: ", why, kUsage); }

}  // namespace

// Joins three sources for each column: the catalogue gives its place, tag and title, the default
// tags tell whether it is shown, and ColumnListType tells how it sorts. No practice is opened.
int RunColumns(const Words& words) {
  Args args(words, {"tsv"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok() || !args.OnlyKnown({"plan", "lang", "tsv"})) return Usage(args.error());
  if (!args.Positional().empty()) return Usage("unexpected words");
  if (!args.Has("plan")) return Usage("--plan is needed");
  const std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan) return Usage("--plan is T1, T2, T3 or T5013");
  char lang = 'E';
  if (auto l = args.Get("lang")) {
    if (*l != "E" && *l != "F" && *l != "e" && *l != "f") return Usage("--lang is E or F");
    lang = char(std::toupper(uint8_t((*l)[0])));
  }
  const bool tsv = args.Has("tsv");
  const bool fr = lang == 'F';
  // Fresh settings with just the plan filled in, so the shown columns are the defaults and not a
  // practice's own choice.
  clist::Settings settings;
  settings.plan = *plan;
  const std::vector<int> shown = clist::DefaultColumnTags(*plan, settings);
  // Padded by characters, not bytes.
  auto pad = [](std::string text, size_t to) {
    // Counts the bytes that don't continue a UTF-8 character. "Montré" has 7 bytes but 6
    // characters, so padding to 7 adds one space, where a printf width would add none. A longer
    // text is left uncut.
    size_t width = 0;
    for (char c : text) width += (uint8_t(c) & 0xC0) != 0x80;
    for (; width < to; ++width) text += ' ';
    return text;
  };
  if (tsv) std::printf("column\ttag\ttitle\tshown\torder\n");
  else
    std::printf("N   %s %s %s\n", pad(fr ? "Titre" : "Title", 32).c_str(),
                pad(fr ? "Montr\xC3\xA9" : "Shown", 7).c_str(), fr ? "Tri" : "Sort");
  // Must go up for each catalogue entry, shown or not, as it is both the printed N and the place
  // ColumnListType is asked about.
  int slot = 0;
  for (const clist::CatalogueEntry& e : clist::ColumnCatalogue(*plan)) {
    // A title without a resource text becomes empty, and its row is still printed so the numbering
    // has no gaps.
    const std::string title = Cp1252ToUtf8(clist::ResourceString(e.titleId, lang).value_or(""));
    const bool isShown = std::find(shown.begin(), shown.end(), e.tag) != shown.end();
    // Zero or more is the list type with that order; a negative value means the column has none.
    const int own = clist::ColumnListType(*plan, slot);
    const std::string order =
        own >= 0 ? (fr ? "ordre propre (type de liste " : "own order (list type ") +
                       std::to_string(own) + ")"
                 : (fr ? "par ses valeurs" : "by its values");
    if (tsv) {
      // The sort words here stay the same in both languages, unlike the title. The joined string
      // lives until the printf call ends, so its c_str() holds that long.
      std::printf("%d\t%d\t%s\t%d\t%s\n", slot, e.tag, title.c_str(), isShown ? 1 : 0,
                  own >= 0 ? ("type " + std::to_string(own)).c_str() : "values");
    } else {
      std::printf("%-3d %s %-7s %s\n", slot, pad(title, 32).c_str(),
                  isShown ? (fr ? "oui" : "yes") : (fr ? "non" : "no"), order.c_str());
    }
    ++slot;
  }
  return 0;
}

}  // namespace kx::host
