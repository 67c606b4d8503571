/*
 * Turns a filter record into the texts and choices of the edit dialog and back. Load fills the
 * public fields from the catalogue, the user changes them, and Ok checks them one after another,
 * stopping at the first refusal. Only when they pass does Ok build a new record, recompute its
 * flags and save it through the catalogue. The loaded record is replaced after a successful save,
 * so a refused or failed Ok leaves it as it was.
 */
#include "clist/filters/filter_edit_dlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "clist/filters/date_text.h"
#include "clist/filters/edit_filter_exp.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/filters/keyword_data.h"
#include "clist/filters/text_match.h"
#include "clist/common/resource_strings.h"
#include "suite/keyword_list.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

constexpr int16_t kInt16Max = 32767;

std::string Trimmed(std::string_view t) {
  size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  size_t b = t.find_last_not_of(' ');
  return std::string(t.substr(a, b - a + 1));
}

// Empty, blank and a lone star mean the same: no criterion.
bool None(std::string_view t) {
  std::string s = Trimmed(t);
  return s.empty() || s == "*";
}

// The first `n` characters of `text` equal `word` after folding.
bool StartsFolded(const std::string& text, const char* word, size_t n) {
  return text.size() >= n && FoldCompare(text.data(), word, int(n)) == 0;
}

// Day counts and keyword values are held in 16 bits, so 40000 becomes 32767 instead of wrapping to
// a negative number.
int Clamp16(long v) { return int(std::clamp<long>(v, -kInt16Max, kInt16Max)); }

// A day-count field: a text that does not start with a digit is no bound.
int DaysOfText(std::string_view text) {
  std::string t = Trimmed(text);
  // A minus sign is no digit, so "-5" is no bound either.
  if (t.empty() || t[0] < '0' || t[0] > '9') return kFilterUnset;
  return Clamp16(LeadingInteger(t));
}

std::string DaysText(int days) { return days <= kFilterUnset ? "*" : std::to_string(days); }

std::string DateTextOf(int32_t day) {
  // Covers the unset value and also zero, as day numbers are shown from 1 on.
  if (day < 1) return "*";
  Date d = DayNumberToDate(day);
  char text[kDateTextSize];
  DateText(d.day, d.month, d.year, text);
  return text;
}

}  // namespace

// Zero means no keyword and nullopt an unknown one, so callers must keep the two apart. "*" gives
// 0, "!FRENCH" gives -2, and a lone "!" gives nullopt because nothing is left to look up.
std::optional<int> KeywordIdOfText(std::string_view typed, const CKwList& keywords) {
  std::string t = Trimmed(typed);
  if (t.empty() || t == "*") return 0;
  bool negated = t[0] == '!';
  if (negated) t = Trimmed(std::string_view(t).substr(1));
  int id = 0;
  // Only the first letters are compared, so text after the language name does no harm.
  if (StartsFolded(t, "ENGLISH", 7) || StartsFolded(t, "ANGLAIS", 7)) {
    id = 1;
  } else if (StartsFolded(t, "FRANCA", 6) || StartsFolded(t, "FRENCH", 6) ||
             (t.size() >= 6 && StartsFolded(t, "FRAN", 4) && t[4] == '\x0F' &&
              FoldChar(t[5]) == 'A')) {
    // The third spelling allows the byte 0x0F in the place of the C.
    id = 2;
  } else if (!t.empty()) {
    id = keywords.IdForKeywordString(t);
  }
  if (id == 0) return std::nullopt;
  return negated ? -id : id;
}

FilterEditDlg::FilterEditDlg(const FilterCatalogue& catalogue, int n)
    : catalogue_(catalogue), n_(n) {
  Load();
}

std::string FilterEditDlg::Text(int id) const {
  auto t = ResourceString(id, catalogue_.Context().language);
  return t ? *t : "";
}

// Overwrites what was typed. The texts are chosen so that Ok can read them back through the same
// helpers.
void FilterEditDlg::Load() {
  catalogue_.LoadFilter(n_, &rec_);
  const FilterContext& ctx = catalogue_.Context();
  name = Trimmed(rec_.Name());
  std::string id = rec_.UserId();
  userId = rec_.AnyUser() ? "*" : Trimmed(id);
  if (ctx.sixDigitUserIds && !rec_.AnyUser())
    if (auto six = UserId_4char_to_6digit(id)) userId = *six;
  statusItems.clear();
  // Empty slots are skipped, so stored items 5, 0, 12 become the list 5, 12 and are saved without
  // the gap.
  for (int i = 0; i < int(FilterRec_t::kStatusSlots); ++i)
    if (int item = rec_.StatusItem(i)) statusItems.push_back(item);
  statusMode = std::clamp(rec_.StatusMode(), 0, 4);
  daysFrom = DaysText(rec_.DaysFrom());
  daysTo = DaysText(rec_.DaysTo());
  dateFrom = DateTextOf(rec_.DateFrom());
  dateTo = DateTextOf(rec_.DateTo());
  language = 0;
  for (int i = 0; i < 4; ++i) {
    int kid = rec_.KeywordId(i);
    int abs = std::abs(kid);
    std::string text;
    if (abs == 1) {
      text = "ENGLISH";
    } else if (abs == 2) {
      text = "FRANCAIS";
    } else if (abs != 0) {
      std::string_view known = ctx.Keywords().KeyWordForId(abs);
      // An id the keyword list does not know is shown as a number, so the user can see that
      // something is there.
      text = known.empty() ? std::to_string(abs) : std::string(known);
    }
    keyword[size_t(i)] = (kid < 0 ? "!" : "") + text;
    int v = rec_.KeywordValue(i);
    value[size_t(i)] = kid != 0 && v != 0 ? std::to_string(v) : "";
  }
  int last = rec_.KeywordId(3);
  // A negated language is not a choice of language; it stays in the keyword text as "!ENGLISH" or
  // "!FRANCAIS".
  if (last == 1 || last == 2) language = last;
  expression = rec_.ExpressionUsed() ? rec_.Expression() : "";
}

bool FilterEditDlg::UserIdEnabled() const { return catalogue_.Context().seesAllUsers; }

std::vector<std::string> FilterEditDlg::StatusModeLabels() const {
  // The star comes first so that the index of a label equals its status mode.
  std::vector<std::string> out{"*"};
  for (int mode = 1; mode <= 4; ++mode)
    out.push_back(Text(StatusModeStringId(mode, catalogue_.Context().plan)));
  return out;
}

std::vector<std::string> FilterEditDlg::StatusItemNames() const {
  std::vector<std::string> out;
  for (int item : statusItems)
    out.push_back(FilterStatusPickDlg::Label(item, catalogue_.Context().language));
  return out;
}

FilterStatusPickDlg FilterEditDlg::StatusPicker() const {
  return FilterStatusPickDlg(catalogue_.Context().plan, catalogue_.Context().year, statusItems);
}

void FilterEditDlg::TakeStatusPick(const FilterStatusPickDlg& picker) {
  statusItems = picker.Ok();
  // The record has a fixed number of slots; picks beyond them are dropped.
  if (statusItems.size() > FilterRec_t::kStatusSlots) statusItems.resize(FilterRec_t::kStatusSlots);
}

// The language choice occupies the fourth keyword slot. Choosing none clears that slot only if a
// language was set before, so a keyword typed there survives.
void FilterEditDlg::SetLanguage(int lang) {
  const int before = language;
  language = lang == 1 || lang == 2 ? lang : 0;
  if (language) {
    keyword[3] = language == 1 ? "ENGLISH" : "FRANCAIS";
    value[3].clear();
  } else if (before) {
    keyword[3].clear();
  }
}

std::optional<FieldRefusal> FilterEditDlg::CheckKeyword(int slot) const {
  if (slot < 0 || slot > 3) return std::nullopt;
  // With a language chosen, Ok stores that and ignores the text of this slot, so the text need not
  // be valid.
  if (slot == 3 && language) return std::nullopt;
  if (KeywordIdOfText(keyword[size_t(slot)], catalogue_.Context().Keywords())) return std::nullopt;
  // The four keyword fields must keep consecutive numbers for this sum to name the right one.
  return FieldRefusal{kKeyword1 + slot, Text(kStrUnknownKeyword), 0};
}

// Also rewrites the field in its normalised form, which Ok later converts to a day number; the
// check therefore has to come before the conversion.
std::optional<FieldRefusal> FilterEditDlg::CheckDate(Field field) {
  std::string& text = field == kDateFrom ? dateFrom : dateTo;
  if (None(text)) {
    text = "*";
    return std::nullopt;
  }
  std::string t = Trimmed(text);
  char buffer[kDateTextSize] = {};
  // Starts as a refusal, so a text too long for the buffer and its NUL is rejected without being
  // parsed.
  int wrong = int(kDateTextSize);
  if (t.size() < kDateTextSize) {
    std::memcpy(buffer, t.data(), t.size());
    wrong = NormaliseDateText(buffer, true, true, catalogue_.Context().year);
  }
  // The result counts from 1 and the refusal from 0, so 3 marks position 2.
  if (wrong != 0) return FieldRefusal{field, Text(kStrBadDate), wrong - 1};
  text = buffer;
  return std::nullopt;
}

std::optional<FieldRefusal> FilterEditDlg::CheckExpression() const {
  if (Trimmed(expression).empty() || expression == "*") return std::nullopt;
  // The length is tested before compiling, and the limit itself is already too long.
  if (expression.size() >= size_t(kMaxExpressionTyped))
    return FieldRefusal{kExpression, Text(kStrExprTooLong), kMaxExpressionTyped};
  EditFilterExpTest check;
  int position = 0;
  int error = check.Evaluate(expression.c_str(), nullptr, &position);
  if (error == 0) return std::nullopt;
  return FieldRefusal{kExpression, Text(ExprErrorStringId(error)), position};
}

bool FilterEditDlg::Ok() {
  refusal_.reset();
  const FilterContext& ctx = catalogue_.Context();
  for (int slot = 0; slot < 4 && !refusal_; ++slot) refusal_ = CheckKeyword(slot);
  if (!refusal_) refusal_ = CheckDate(kDateFrom);
  if (!refusal_) refusal_ = CheckDate(kDateTo);
  if (!refusal_) refusal_ = CheckExpression();
  if (refusal_) return false;

  // Works on a copy, so what the dialog does not edit, such as a user id the user may not change,
  // is carried over.
  FilterRec_t r = rec_;
  r.bytes[0] = r.bytes[1] = ' ';
  r.SetName(name);
  if (UserIdEnabled()) {
    std::string id = Trimmed(userId);
    if (id == "*") {
      id = "*   ";
    } else if (ctx.sixDigitUserIds) {
      // An id that cannot be converted is kept as typed and cut to the stored width below.
      if (auto four = UserId_6digit_to_4char(id)) id = *four;
    }
    r.SetUserId(id.substr(0, FilterRec_t::kUserWidth));
  }
  // Must come before the items and the mode are set: both lie in this area, and items taken off
  // the list would otherwise remain.
  r.ClearStatusArea();
  for (size_t i = 0; i < statusItems.size() && i < FilterRec_t::kStatusSlots; ++i)
    r.SetStatusItem(int(i), statusItems[i]);
  r.SetStatusMode(std::clamp(statusMode, 0, 4));
  r.SetDays(DaysOfText(daysFrom), DaysOfText(daysTo));
  auto dayNumber = [](const std::string& t) {
    // If only one of the two dates is given, ComputeFilterFlags unsets both.
    return None(t) ? kFilterUnset : TextToDayNumber(t.c_str());
  };
  r.SetDates(dayNumber(dateFrom), dayNumber(dateTo));
  for (int slot = 0; slot < 4; ++slot) {
    // An unknown text can get this far only in the fourth slot with a language chosen, and there
    // the id is replaced just below.
    int id = KeywordIdOfText(keyword[size_t(slot)], ctx.Keywords()).value_or(0);
    int v = None(value[size_t(slot)]) ? 0 : Clamp16(LeadingInteger(Trimmed(value[size_t(slot)])));
    if (slot == 3 && language) {
      id = language;
      v = 0;
    }
    // A value without a keyword is not stored.
    r.SetKeyword(slot, id, id == 0 ? 0 : v);
  }
  // A blank expression is none (stored as it stands it would fail every client).
  r.SetExpression(Trimmed(expression).empty() ? "" : expression);
  // Comes after the last field is set, because the flags are derived from the fields and a load
  // treats an entry without flags as spare.
  ComputeFilterFlags(&r);

  std::string error;
  if (!catalogue_.SaveFilter(n_, r, &error)) {
    // Field -1 ties the refusal to no input field, since here the save failed and not a check.
    refusal_ = FieldRefusal{-1, error, 0};
    return false;
  }
  rec_ = r;
  return true;
}

}  // namespace kx::clist
