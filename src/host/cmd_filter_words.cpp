/*
 * Builds one line of text from a filter record by testing its criterion flags in a fixed order and
 * joining the phrases with "; ". The flags decide what is shown, so a value left in the record
 * with its flag off is not mentioned. W picks the English or French wording of each piece, and
 * KeywordName and Date turn stored numbers into readable text.
 */
#include "host/cmd_filter_words.h"

#include <cstdlib>

#include "clist/filters/date_text.h"
#include "clist/filters/day_numbers.h"
#include "clist/filters/filter_status_pick_dlg.h"
#include "clist/common/resource_strings.h"
#include "suite/keyword_list.h"

namespace kx::host {
namespace {

using clist::FilterRec_t;

std::string Date(int32_t day) {
  clist::Date d = clist::DayNumberToDate(day);
  char text[clist::kDateTextSize];
  clist::DateText(d.day, d.month, d.year, text);
  return text;
}

// The text in the language: English, or French for 'F'.
const char* W(char lang, const char* english, const char* french) {
  return lang == 'F' ? french : english;
}

// Takes the id without its sign. Ids 1 and 2 have fixed wording here; an id the list has no name
// for is shown by number, as in "keyword 31999 (unknown)".
std::string KeywordName(int id, const CKwList& keywords, char lang) {
  if (id == 1) return W(lang, "language English", "langue anglaise");
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // \xE7 escape.
  if (id == 2) return W(lang, "language French", "langue fran\xE7" "aise");
  std::string_view name = keywords.KeyWordForId(id);
  return name.empty() ? W(lang, "keyword ", "mot-cl\xE9 ") + std::to_string(id) +
                            W(lang, " (unknown)", " (inconnu)")
                      : std::string(name);
}

}  // namespace

// The plan matters only for naming the status mode.
std::string FilterCriteriaInWords(const FilterRec_t& rec, int plan, char lang,
                                  const CKwList& keywords) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  if (rec.Has(clist::kFltUser)) {
    // The stored id is padded, so "ADM " must be trimmed to read "user ADM".
    std::string id = rec.UserId();
    while (!id.empty() && id.back() == ' ') id.pop_back();
    add(W(lang, "user ", "utilisateur ") + id);
  }
  if (rec.Has(clist::kFltDays))
    add(W(lang, "changed ", "modifi\xE9 il y a ") + std::to_string(rec.DaysFrom()) +
        W(lang, " to ", " \xE0 ") + std::to_string(rec.DaysTo()) + W(lang, " days ago", " jours"));
  if (rec.Has(clist::kFltDates))
    add(W(lang, "dated ", "dat\xE9 du ") + Date(rec.DateFrom()) + W(lang, " to ", " au ") +
        Date(rec.DateTo()));
  if (rec.Has(clist::kFltStatus)) {
    std::string items;
    // A zero slot is empty and skipped. The flag can be on with all slots empty, which gives "(no
    // item)".
    for (int i = 0; i < int(FilterRec_t::kStatusSlots); ++i)
      if (int item = rec.StatusItem(i))
        items += (items.empty() ? "" : ", ") + clist::FilterStatusPickDlg::Label(item, lang);
    std::string part = W(lang, "status ", "\xE9tat ") +
                       (items.empty() ? std::string(W(lang, "(no item)", "(aucun \xE9l\xE9ment)"))
                                      : items);
    // Mode 0 adds nothing. Another mode is named in brackets, or shown by number when there is no
    // string for it.
    if (int mode = rec.StatusMode()) {
      auto name = clist::ResourceString(clist::StatusModeStringId(mode, plan), lang);
      part += " [" + (name ? *name : W(lang, "mode ", "mode ") + std::to_string(mode)) + "]";
    }
    add(part);
  }
  if (rec.Has(clist::kFltKeywords)) {
    std::string conds;
    for (int i = 0; i < int(FilterRec_t::kKeywordSlots); ++i) {
      // The sign carries the negation: -706 becomes "not " followed by the name of keyword 706.
      // Zero marks an unused slot.
      int id = rec.KeywordId(i);
      if (id == 0) continue;
      std::string c = (id < 0 ? W(lang, "not ", "pas ") : "") +
                      KeywordName(std::abs(id), keywords, lang);
      // A value of 0 is left out, and the two language keywords never show one. EMAIL with value 5
      // reads "EMAIL=5".
      if (rec.KeywordValue(i) != 0 && std::abs(id) > 2)
        c += "=" + std::to_string(rec.KeywordValue(i));
      conds += (conds.empty() ? "" : ", ") + c;
    }
    add(W(lang, "keywords ", "mots-cl\xE9s ") + conds);
  }
  // The word is the same in both languages.
  if (rec.Has(clist::kFltExpression)) add("expression " + rec.Expression());
  if (rec.Has(clist::kFltPrintQueue))
    add(W(lang, "on the print queue", "dans la file d'impression"));
  if (rec.Has(clist::kFltEfileQueue))
    add(W(lang, "on the e-file queue", "dans la file de transmission \xE9lectronique"));
  return out.empty() ? W(lang, "no criteria", "aucun crit\xE8re") : out;
}

}  // namespace kx::host
