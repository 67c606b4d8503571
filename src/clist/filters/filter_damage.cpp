#include "clist/filters/filter_damage.h"

#include <cstdlib>
#include <cstring>

#include "clist/filters/edit_filter_exp.h"
#include "clist/filters/exp_errors.h"
#include "clist/model/resource_strings.h"
#include "suite/keyword_list.h"

namespace kx::clist {
namespace {

std::string ErrorText(int code, char lang) {
  auto text = ResourceString(ExprErrorStringId(code), lang);
  return text ? *text : ExpErrorText(code);
}

}  // namespace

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
      int id = std::abs(rec.KeywordId(i));
      if (id != 0 && id != 1 && id != 2 && !keywords.idsearch(id)) damage->badKeywordId = id;
    }
  }
  if (rec.Has(kFltExpression) && rec.ExpressionUsed()) {
    EditFilterExpTest check;
    int position = 0;
    damage->expressionError = check.Evaluate(rec.ExpressionText(), nullptr, &position);
    damage->expressionPosition = damage->expressionError ? position : 0;
  }
}

std::string DamageMessage(int n, const FilterRec_t& rec, const FilterDamage& d, char lang) {
  const bool fr = lang == 'F';
  std::string name = rec.DisplayName();
  std::string text = fr ? "Le filtre " + std::to_string(n) : "Filter " + std::to_string(n);
  if (!name.empty()) text += " (" + name + ")";
  text += fr ? " est endommag\xE9 :" : " is damaged:";
  auto add = [&](const std::string& what) { text += " " + what + ";"; };
  if (d.unsetStatusArea)
    add(fr ? "ses statuts \xE9taient marqu\xE9s non d\xE9" "finis et ont \xE9t\xE9 effac\xE9s"
           : "its statuses were marked unset and have been cleared");
  if (d.unterminatedExpression)
    add(fr ? "son expression n'avait pas de fin et a \xE9t\xE9 coup\xE9\x65 \xE0 119 caract\xE8res"
           : "its expression had no end and was cut at 119 characters");
  if (d.expressionError)
    add((fr ? "son expression est refus\xE9\x65 (erreur " : "its expression is refused (error ") +
        std::to_string(d.expressionError) + (fr ? " \xE0 la position " : " at position ") +
        std::to_string(d.expressionPosition) + ": " + ErrorText(d.expressionError, lang) +
        (fr ? ") et n'est pas appliqu\xE9\x65" : ") and is not applied"));
  if (d.badStatusItem)
    add((fr ? "le statut " : "status item ") + std::to_string(d.badStatusItem) +
        (fr ? " n'existe pas et ne correspond \xE0 aucun client"
            : " does not exist and matches no client"));
  if (d.badStatusMode >= 0)
    add((fr ? "le mode de statut " : "status mode ") + std::to_string(d.badStatusMode) +
        (fr ? " n'existe pas" : " does not exist"));
  if (d.badKeywordId)
    add((fr ? "le mot-cl\xE9 " : "keyword ") + std::to_string(d.badKeywordId) +
        (fr ? " est inconnu et n'est jamais trouv\xE9" : " is unknown and is never found"));
  text.pop_back();
  text += fr ? ". Modifiez-le ou effacez-le." : ". Edit or clear it.";
  return text;
}

}  // namespace kx::clist
