// The numbered filter catalogue of a return type and tax year:
//    0  no filter            1  your clients only       2-9  user-defined (setup block)
//   10  print queue         11  e-file queue (not for T3 before 2015, T5013 before 2014)
//   12  the predefined expression filter (T1 2014 and 2015 only)
// Entries 1-9 are stored in the setup block (head, older copy, expression: setup_block.h).
// The catalogue keeps nothing: every load reads the setup file again.
#pragma once

#include <string>

#include "clist/filters/filter_damage.h"
#include "clist/filters/filter_rec.h"

namespace kx {
class SetupFile;
class CKwList;
}

namespace kx::clist {

struct Settings;

// What the catalogue needs to know of the list and its user.
struct FilterContext {
  int plan = 1;               // 1 T1, 2 T2, 3 T3, 4 T5013
  int year = 0;               // the module's tax year
  char language = 'E';        // 'F' French
  std::string userId;         // the current user, 4 characters
  bool seesAllUsers = true;   // user-rights bit 0
  bool sixDigitUserIds = false;  // user ids are shown in their 6-digit form
  const CKwList* keywords = nullptr;  // null: the suite's keyword list

  static FilterContext FromSettings(const Settings& settings);
  const CKwList& Keywords() const;
};

// Entry numbers with a meaning of their own.
constexpr int kFilterNone = 0, kFilterOwnClients = 1, kFilterFirstUser = 2,
              kFilterLastUser = 9, kFilterPrintQueue = 10, kFilterEfileQueue = 11,
              kFilterPredefined = 12, kFilterMaxEntries = 13;

// Recomputes the criteria flags of an edited record from its fields and normalises it: user
// id padded to 4 (byte 45 NUL), day and date bounds either both set (smaller first) or both
// -9999.
void ComputeFilterFlags(FilterRec_t* rec);

class FilterCatalogue {
 public:
  FilterCatalogue(const SetupFile& setup, FilterContext context);

  const FilterContext& Context() const { return ctx_; }

  // Number of entries for the return type and tax year: 11, 12 or 13.
  int FilterCount() const;
  // Whether entry n is part of this catalogue (the entries missing are always the last).
  bool Exists(int n) const { return n >= 0 && n < FilterCount(); }

  // The defaults: zeros, two blanks, the spare-filter name, no bounds, any user (or the current
  // user, with the user criterion, for a user who sees only his own clients).
  void FilterDefaults(FilterRec_t* rec) const;

  // Builds entry n. Entries 0-11 succeed; 12 only in tax years 2014 and 2015. The record is
  // normalised in any case. `damage` (when given) tells what was wrong with a stored entry.
  bool LoadFilter(int n, FilterRec_t* rec, FilterDamage* damage = nullptr) const;

  // Stores entry 1-9 in one replacement of the setup file (head, then for 2-9 the expression,
  // then before 2023 the older copy), then commits "Filter.n". False, with nothing written,
  // for another number or a failed write (`error` says why).
  bool SaveFilter(int n, const FilterRec_t& rec, std::string* error = nullptr) const;

  // The shown name of entry n (leading blanks skipped); empty when it does not load.
  std::string DisplayName(int n) const;

 private:
  void Normalise(int n, FilterRec_t* rec) const;
  std::string Text(int id, const char* fallback) const;

  const SetupFile& setup_;
  FilterContext ctx_;
};

// The setup-block offset of entry n's expression; 0 outside 1-9.
uint32_t FilterExpressionOffset(int n);

}  // namespace kx::clist
