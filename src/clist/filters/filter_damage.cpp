/*
 * Finds what is wrong with a stored filter record and words it for the user. The inspection has
 * two stages sharing one FilterDamage: the first reads the raw bytes, the second the criteria
 * still switched on after normalising. The messages are put together from resource strings whose
 * placeholders are filled in order.
 */
#include "clist/filters/filter_damage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "clist/filters/edit_filter_exp.h"
#include "clist/filters/exp_errors.h"
#include "clist/common/resource_strings.h"
#include "suite/keyword_list.h"

namespace kx::clist {
namespace {

std::string ErrorText(int code, char lang) {
  auto text = ResourceString(ExprErrorStringId(code), lang);
  return text ? *text : ExpErrorText(code);
}

// String `id` with its "%d" and "%s" replaced by `args` in order ("%%" is one "%").
std::string Formatted(int id, char lang, std::initializer_list<std::string> args) {
  const std::string format = ResourceString(id, lang).value_or("");
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A percent sign at the very end has no conversion and is copied as it is.
    const char conversion = i + 1 < format.size() && c == '%' ? format[i + 1] : '\0';
    if (conversion == 'd' || conversion == 's') {
      // A placeholder without an argument left is dropped. The format "50%% of %s" with the
      // argument x gives "50% of x".
      if (next != args.end()) out += *next++;
      ++i;
    } else if (conversion == '%') {
      out += '%';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Zero, the mark of an empty slot, is not valid here, so a caller has to skip empty slots first.
bool ValidStatusItem(int item, int plan) {
  if (item < 1 || item > 28 || item == 16 || item == 17) return false;
  if ((plan == 2 || plan == 4) && (item == 24 || item == 26)) return false;
  return true;
}

void InspectStoredBytes(const FilterRec_t& raw, FilterDamage* damage) {
  damage->unsetStatusArea = raw.StatusAreaMarkedUnset();
  damage->unterminatedExpression =
      !std::memchr(raw.bytes + FilterRec_t::kExpression, 0, FilterRec_t::kExpressionWidth);
}

// Expects a fresh FilterDamage: the loops stop once a bad value is recorded, so one already there
// would keep them from looking. Criteria whose flag is off are not checked.
void InspectCriteria(const FilterRec_t& rec, int plan, const CKwList& keywords,
                     FilterDamage* damage) {
  if (rec.Has(kFltStatus)) {
    for (int i = 0; i < int(FilterRec_t::kStatusSlots) && !damage->badStatusItem; ++i) {
      int item = rec.StatusItem(i);
      if (item != 0 && !ValidStatusItem(item, plan)) damage->badStatusItem = item;
    }
    if (rec.StatusMode() > 4) damage->badStatusMode = rec.StatusMode();
  }
  if (rec.Has(kFltKeywords)) {
    for (int i = 0; i < int(FilterRec_t::kKeywordSlots) && !damage->badKeywordId; ++i) {
      // The sign only marks a negated keyword. Ids 1 and 2 are the two languages and are accepted
      // without asking the keyword list.
      int id = std::abs(rec.KeywordId(i));
      if (id != 0 && id != 1 && id != 2 && !keywords.idsearch(id)) damage->badKeywordId = id;
    }
  }
  if (rec.Has(kFltExpression) && rec.ExpressionUsed()) {
    EditFilterExpTest check;
    int position = 0;
    damage->expressionError = check.Evaluate(rec.ExpressionText(), nullptr, &position);
    // The position is kept only with an error, so that a sound record compares equal to a default
    // FilterDamage.
    damage->expressionPosition = damage->expressionError ? position : 0;
  }
}

// Each finding is appended with a closing semicolon, giving "heading: first; second. advice".
std::string DamageMessage(int n, const FilterRec_t& rec, const FilterDamage& d, char lang) {
  std::string which = std::to_string(n);
  if (std::string name = rec.DisplayName(); !name.empty()) which += " (" + name + ")";
  std::string text = Formatted(kStrFilterDamaged, lang, {which});
  auto add = [&](int id, std::initializer_list<std::string> args) {
    text += ' ';
    text += Formatted(id, lang, args);
    text += ';';
  };
  if (d.unsetStatusArea) add(kStrDamageUnsetStatuses, {});
  if (d.unterminatedExpression) add(kStrDamageUnterminatedExpr, {});
  if (d.expressionError)
    add(kStrDamageExprRefused, {std::to_string(d.expressionError),
                                std::to_string(d.expressionPosition),
                                ErrorText(d.expressionError, lang)});
  if (d.badStatusItem) add(kStrDamageStatusItem, {std::to_string(d.badStatusItem)});
  // Here -1 means none, unlike the other numbers, where it is zero.
  if (d.badStatusMode >= 0) add(kStrDamageStatusMode, {std::to_string(d.badStatusMode)});
  if (d.badKeywordId) add(kStrDamageKeyword, {std::to_string(d.badKeywordId)});
  // Removes the last semicolon, or the colon of the heading when no finding followed it.
  while (!text.empty() && (text.back() == ';' || text.back() == ':' || text.back() == ' '))
    text.pop_back();
  return text + ". " + Formatted(kStrDamageAdvice, lang, {});
}

// The resource string has to name code, position and text in this order, since Formatted does not
// reorder them.
std::string ExpressionRefusedMessage(int error, int position, char lang) {
  return Formatted(kStrFilterExprRefused, lang,
                   {std::to_string(error), std::to_string(position), ErrorText(error, lang)});
}

}  // namespace kx::clist
