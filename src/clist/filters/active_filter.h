// ActiveFilter: the one filter the list applies, and its test of a client. The list cursors ask
// ClientPasses for every client they step over (after their own user, key and queue tests).
// Criteria, each switched on by a flag of the record, all of which must pass, tested cheapest
// first: days since the last change, a date range, return statuses (these three read the best
// summary record, once), keyword conditions (the family file), the e-file queue, the print
// queue, and the expression (one page-reader pass for all its references). The user id is
// enforced by the cursor itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clist/filters/field_ref_list.h"
#include "clist/filters/filter_damage.h"
#include "clist/filters/filter_rec.h"
#include "clist/common/record_filter.h"

namespace kx {
class ClientDb;
class CKwList;
struct CSumRec;
struct KxDbRec_t;
}

namespace kx::clist {

class FilterCatalogue;
class PageReaderSource;

// Where a filter test reads a client's data.
struct FilterEnvironment {
  ClientDb* db = nullptr;      // summaries, family files, computed pages; null: none
  int plan = 1;                // 1 T1, 2 T2, 3 T3, 4 T5013
  int year = 0;                // the module's tax year
  int summaryYearsBack = 0;    // how far back a best summary record is looked for
  char language = 'E';         // of the messages
  const CKwList* keywords = nullptr;  // null: the suite's keyword list
};

class ActiveFilter : public RecordFilter {
 public:
  ActiveFilter();
  explicit ActiveFilter(FilterEnvironment env);
  ~ActiveFilter() override;

  void SetEnvironment(FilterEnvironment env);
  const FilterEnvironment& Environment() const { return env_; }
  // Receives every message for the user (a damaged filter, an expression refused); without
  // one they go to the error log.
  void SetNotifier(std::function<void(const std::string&)> notify) { notify_ = std::move(notify); }
  // The list window's extra status rule: the status criterion is tested even without items,
  // and a passing client must also have a status code other than 0.
  void SetStatusSwitch(bool on) override { statusSwitch_ = on; }
  bool StatusSwitch() const { return statusSwitch_; }

  // Makes a copy of `rec` the active filter. An expression criterion is compiled, collecting
  // its references, and run once with every value 0; when that fails the user is told (unless
  // `quiet`) and the expression is switched off in the copy. False when it was switched off.
  bool ActivateFilter(const FilterRec_t& rec, bool quiet = false);
  // Loads entry n of the catalogue and activates it; tells the user when the stored entry is
  // damaged. False when the entry does not load.
  bool ActivateEntry(const FilterCatalogue& catalogue, int n);

  // Whether the client of a 90-byte database record passes. `mode` other than 0 (a cursor
  // without a file) and a null record fail.
  bool ClientPasses(const uint8_t* record, int mode) override;
  bool ClientPasses(const KxDbRec_t& rec);

  // The active user id (4 characters) when the user criterion is on; else false and empty.
  bool FilterUserId(std::string* text) const;
  // True when the user criterion is off, else the id matches the filter's (wildcards, 4 chars).
  bool MatchesFilterUser(std::string_view userId) const;

  const FilterRec_t& Record() const { return rec_; }
  const FieldRefList& References() const { return refs_; }
  int32_t ClientId() const { return clientId_; }
  int32_t FileId() const { return fileId_; }

 private:
  bool Tell(const std::string& text) const;
  bool DaysSinceInRange(uint32_t activity) const;
  bool DateInRange(int32_t date) const;
  bool StatusMatches(const CSumRec& sum) const;
  bool EfileRule(const CSumRec& sum) const;
  bool KeywordConditionsMatch(const KxDbRec_t& rec);
  int32_t TrustReferenceDate(const KxDbRec_t& rec);
  bool ExpressionPasses();
  const CKwList& Keywords() const;

  FilterEnvironment env_;
  std::function<void(const std::string&)> notify_;
  bool statusSwitch_ = false;
  FilterRec_t rec_;
  FieldRefList refs_;
  std::unique_ptr<PageReaderSource> pages_;
  int32_t clientId_ = 0;
  int32_t fileId_ = 0;
  std::vector<uint8_t> perm_, data_;  // record buffers of the keyword conditions, reused
};

}  // namespace kx::clist
