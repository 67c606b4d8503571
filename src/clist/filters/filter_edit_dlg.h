// The filter editor (help topic 315) as a model: the fields of one user-defined filter as the
// user sees and types them (Windows-1252 texts), the check of each field when it loses the
// focus, and what OK writes. The platform presents it; tests and the command line fill the
// fields and press OK.
//
// Field forms: days as whole numbers ("*" none); dates dd-mm-yyyy ("*" none; typed in any form
// the date normaliser accepts, day and month may be left out); keywords by name with an
// optional leading "!" (must not have), "ENGLISH"/"ANGLAIS" and "FRANCAIS"/"FRENCH" for the
// client's language, each with a value ("" or "*" any); the expression at most 119 characters.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clist/filters/filter_rec.h"
#include "clist/filters/filter_status_pick_dlg.h"

namespace kx {
class CKwList;
}

namespace kx::clist {

class FilterCatalogue;

// A field the editor refuses: which one, the message, where the caret goes.
struct FieldRefusal {
  int field = 0;
  std::string message;
  int caret = 0;
};

class FilterEditDlg {
 public:
  static constexpr int kHelpTopic = 315;
  static constexpr int kMaxExpressionTyped = 120;
  enum Field : int {
    kName, kUser, kStatusMode, kDaysFrom, kDaysTo, kDateFrom, kDateTo,
    kKeyword1, kKeyword2, kKeyword3, kKeyword4,  // kKeyword1 + slot
    kValue1, kValue2, kValue3, kValue4,          // kValue1 + slot
    kLanguage, kExpression,
  };

  // The editor on entry n (1-9) of the catalogue, its fields loaded from the entry.
  FilterEditDlg(const FilterCatalogue& catalogue, int n);

  // --- the fields ---
  std::string name;
  std::string userId;  // the 6-digit form where the suite numbers its users
  std::vector<int> statusItems;  // at most 5
  int statusMode = 0;            // 0 "*", 1-4
  std::string daysFrom, daysTo, dateFrom, dateTo;
  std::array<std::string, 4> keyword, value;
  int language = 0;  // 0 none, 1 English, 2 French: takes the fourth keyword condition
  std::string expression;

  int Number() const { return n_; }
  bool UserIdEnabled() const;
  // The five entries of the status mode box.
  std::vector<std::string> StatusModeLabels() const;
  // The names shown for the status items.
  std::vector<std::string> StatusItemNames() const;
  // The status picker on the current items; TakeStatusPick keeps what its OK gave (first 5).
  FilterStatusPickDlg StatusPicker() const;
  void TakeStatusPick(const FilterStatusPickDlg& picker);
  // Chooses the language condition; it shows "ENGLISH" or "FRANCAIS" in the fourth keyword.
  void SetLanguage(int lang);

  // The checks made when a field loses the focus; nothing when the field is accepted. An
  // accepted date is rewritten in its fixed form.
  std::optional<FieldRefusal> CheckKeyword(int slot) const;
  std::optional<FieldRefusal> CheckDate(Field field);
  std::optional<FieldRefusal> CheckExpression() const;

  // OK: every field is checked; the record is rebuilt, its flags recomputed and it is saved.
  // False, with nothing saved and Refusal() telling why, when a field is refused or the save
  // fails (field -1).
  bool Ok();
  const std::optional<FieldRefusal>& Refusal() const { return refusal_; }
  // The record as last loaded or saved.
  const FilterRec_t& Record() const { return rec_; }

 private:
  void Load();
  std::string Text(int id) const;

  const FilterCatalogue& catalogue_;
  int n_;
  FilterRec_t rec_;
  std::optional<FieldRefusal> refusal_;
};

// A keyword condition's text as the editor reads it: 0 for none (empty, blank or "*"), the
// language ids 1 and 2, a keyword of the list, negated by a leading "!"; nothing when the text
// names no keyword.
std::optional<int> KeywordIdOfText(std::string_view text, const CKwList& keywords);

}  // namespace kx::clist
