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

std::string KeywordName(int id, const CKwList& keywords) {
  if (id == 1) return "language English";
  if (id == 2) return "language French";
  std::string_view name = keywords.KeyWordForId(id);
  return name.empty() ? "keyword " + std::to_string(id) + " (unknown)" : std::string(name);
}

}  // namespace

std::string FilterCriteriaInWords(const FilterRec_t& rec, int plan, char lang,
                                  const CKwList& keywords) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  if (rec.Has(clist::kFltUser)) {
    std::string id = rec.UserId();
    while (!id.empty() && id.back() == ' ') id.pop_back();
    add("user " + id);
  }
  if (rec.Has(clist::kFltDays))
    add("changed " + std::to_string(rec.DaysFrom()) + " to " + std::to_string(rec.DaysTo()) +
        " days ago");
  if (rec.Has(clist::kFltDates)) add("dated " + Date(rec.DateFrom()) + " to " + Date(rec.DateTo()));
  if (rec.Has(clist::kFltStatus)) {
    std::string items;
    for (int i = 0; i < int(FilterRec_t::kStatusSlots); ++i)
      if (int item = rec.StatusItem(i))
        items += (items.empty() ? "" : ", ") + clist::FilterStatusPickDlg::Label(item, lang);
    std::string part = "status " + (items.empty() ? std::string("(no item)") : items);
    if (int mode = rec.StatusMode()) {
      auto name = clist::ResourceString(clist::StatusModeStringId(mode, plan), lang);
      part += " [" + (name ? *name : "mode " + std::to_string(mode)) + "]";
    }
    add(part);
  }
  if (rec.Has(clist::kFltKeywords)) {
    std::string conds;
    for (int i = 0; i < int(FilterRec_t::kKeywordSlots); ++i) {
      int id = rec.KeywordId(i);
      if (id == 0) continue;
      std::string c = (id < 0 ? "not " : "") + KeywordName(std::abs(id), keywords);
      if (rec.KeywordValue(i) != 0 && std::abs(id) > 2) c += "=" + std::to_string(rec.KeywordValue(i));
      conds += (conds.empty() ? "" : ", ") + c;
    }
    add("keywords " + conds);
  }
  if (rec.Has(clist::kFltExpression)) add("expression " + rec.Expression());
  if (rec.Has(clist::kFltPrintQueue)) add("on the print queue");
  if (rec.Has(clist::kFltEfileQueue)) add("on the e-file queue");
  return out.empty() ? "no criteria" : out;
}

}  // namespace kx::host
