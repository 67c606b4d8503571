// What can be wrong with a filter record read from the setup block, and the message that tells
// the user which filter it is. A damaged record is still used, safely: the unset status area
// is cleared, an unterminated expression is cut at 119 characters, an expression that does
// not compile is switched off, status items outside the valid set and unknown keyword ids
// never match.
#pragma once

#include <string>

#include "clist/filters/filter_rec.h"

namespace kx {
class CKwList;
}

namespace kx::clist {

struct FilterDamage {
  bool unsetStatusArea = false;       // byte 58 was 0xFF (the area has been cleared)
  bool unterminatedExpression = false;  // no NUL in the expression field
  int expressionError = 0;            // the compiler's error code, 0 none
  int expressionPosition = 0;         // where it was found
  int badStatusItem = 0;              // the first stored item outside the valid set, 0 none
  int badStatusMode = -1;             // a mode above 4, -1 none
  int badKeywordId = 0;               // the first keyword id the keyword list does not know

  bool Any() const {
    return unsetStatusArea || unterminatedExpression || expressionError != 0 ||
           badStatusItem != 0 || badStatusMode >= 0 || badKeywordId != 0;
  }
  bool operator==(const FilterDamage&) const = default;
};

// The status items a filter tests: 1-15 and 18-28, but not 24 and 26 for T2 and T5013.
bool ValidStatusItem(int item, int plan);

// The checks that need the raw stored bytes (before the record is normalised).
void InspectStoredBytes(const FilterRec_t& raw, FilterDamage* damage);
// The checks of the criteria that are switched on in a normalised record.
void InspectCriteria(const FilterRec_t& rec, int plan, const CKwList& keywords,
                     FilterDamage* damage);

// "Filter 3 (Name) is damaged: ..." in English or French ('F').
std::string DamageMessage(int n, const FilterRec_t& rec, const FilterDamage& damage, char lang);

// The message when a filter's expression is refused as the filter is made active, with the
// compiler's error code, its position and its text, in English or French ('F').
std::string ExpressionRefusedMessage(int error, int position, char lang);

}  // namespace kx::clist
