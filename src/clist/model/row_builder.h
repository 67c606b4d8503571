// The list row builder: between the row window and the cursor that walks the client database.
// It opens the cursor for a sort kind, moves it (first, last, next, previous, to a remembered
// position, to a client), turns the cursor's current record into filled rows of the row pool
// gathered in a RowGroup, answers the lookups (key text, insurance or business number,
// telephone), re-applies the marks to the rows built, and builds a sort key for any column.
//
// BuildFamilyBase builds one row per client over a CDbTrav; BuildFamily, one group per family
// (one row per member, each carrying the head's name and number) over a CFamGrp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db_trav.h"
#include "list_row.h"
#include "clist/common/record_filter.h"
#include "clist/common/resource_strings.h"
#include "row_fill.h"

namespace kx {
class CBatchProgressDlg;
class BestSumReader;
class CSumFileMgr;
class CKxDb;
class SuiteEditions;
class WaitCursor;
struct KxDbRec_t;
}  // namespace kx

namespace kx::clist {

struct Settings;

// What the builder needs of the filter catalogue and the one active filter.
class ListFilters {
 public:
  virtual ~ListFilters() = default;
  // Filters defined: ids 0 to Count() - 1.
  virtual int Count() = 0;
  // Makes filter `id` the active one; false when the catalogue has no such filter. `preparer`
  // receives the 4-character user id the filter restricts the list to, or nothing.
  virtual bool Activate(int id, std::string* preparer) = 0;
  // The active filter's record test (the cursors hold it); null: every client passes.
  virtual RecordFilter* Active() = 0;
};

// The open list's surroundings, shared by the builder and the row window. Not owned.
struct RowSource {
  const Settings* settings = nullptr;   // plan, year, user and rights, language, data folder
  CSumFileMgr* summaries = nullptr;     // best summary records, the telephone search
  CKxDb* clients = nullptr;             // the clients of the list's plan and year
  const SuiteEditions* editions = nullptr;  // null: no firm edition
  ListFilters* filters = nullptr;       // null: no catalogue (filter 0 only)
  RowMarks* marks = nullptr;            // null: nothing marked
  StatusFromBitsFn fromBits = nullptr;  // null: the suite's StatusFromBits
  WaitCursor* waitCursor = nullptr;     // shown during long walks; null: none
};

// Operation codes of StepAndFill.
enum StepCode : int {
  kStepAt = 5,         // the record at the position
  kStepNext = 6,       // the record after it
  kStepPrevious = 7,   // the record before it
  kStepAtOrNext = 9,   // the record there, or the next one that passes the cursor's tests
  kStepAtOrPrevious = 11,
  kStepFirst = 12,
  kStepLast = 13,
};

class BuildFamilyBase {
 public:
  BuildFamilyBase(const RowSource& source, GroupList& groups);
  virtual ~BuildFamilyBase();
  BuildFamilyBase(const BuildFamilyBase&) = delete;
  BuildFamilyBase& operator=(const BuildFamilyBase&) = delete;

  // A new cursor on the file with that key and queue mode (0, 1 print queue, 5 e-file queue);
  // false without a file.
  virtual bool Open(CBtrvEx* file, int key, int queueMode);
  // Makes a saved filter the list's filter; false when the catalogue has no such filter.
  virtual bool ApplyFilter(int filterId);
  virtual void SetFilterOption(bool flag);
  // Moves the cursor (StepCode) from `position` and fills `group` (emptied first) with the
  // entry found; `position` becomes the cursor's. False, position 0, when there is none.
  virtual bool StepAndFill(int code, int32_t& position, RowGroup& group);
  // The first entry at or after the text of the sort key.
  virtual bool FindByKeyText(std::string_view text, int32_t& position);
  // Reads a client by number and fills the row from it (a missing client: an empty row).
  virtual void FillRowForClient(int32_t client, CListRow& row);
  // Fills the row from the cursor's current record; nothing without one.
  virtual void FillRow(CListRow& row);
  // The current record's name: its 20 characters, NUL-filled to 60.
  virtual std::string GetKeyName();
  // The cursor position of a client; false (position 0) when it is not found.
  virtual bool SeekClient(int32_t& position, int32_t client);
  // Fills the group from the cursor's current entry, taking rows in `direction`.
  virtual void FillGroup(RowGroup& group, int direction);
  // 2 when the cursor's key is numeric, else 1.
  virtual int KeyKind();
  // Sets the marked flag of every row in use from the marks.
  virtual void RefreshMarks();
  // The mark-status walk's step for one client: nothing is done here.
  virtual bool ApplyMarkStatus(int32_t client, int status);
  virtual bool PercentOfPosition(int32_t position, int& percent, bool restore);
  virtual bool MoveByFraction(int32_t amount, int32_t scale, int32_t position,
                              int32_t& newPosition);
  CDbTrav* GetCursor() { return cursor_.get(); }

  // The next client after `start` (in name order, wrapping once) whose insurance or business
  // number is the typed one ("123456789", "123-456-789", "123 456 789"). Low byte 1 when found
  // (outputs set) or when the last match was refused by the list's filter (outputs untouched);
  // bit 8 when the walk wrapped to the beginning. 0 for a text that is not such a number.
  virtual int FindByNumber(int32_t& fileId, int32_t& client, std::string_view text,
                           int32_t start);
  // The next client after `start` (in summary-record order, wrapping once) one of whose
  // telephone numbers holds the digits typed; the list year's numbers win over the year
  // before's. False when none, or when the text holds no digit.
  virtual bool FindByPhone(int32_t& fileId, int32_t& client, std::string_view text,
                           int32_t start);

  // Stores the queue mode (0, 1 or 5) and gives it to the cursor.
  void SetQueueMode(int mode);
  // The settings changed (language, options, user ids): rows filled from now on follow them.
  void SettingsChanged() { SetQueueMode(queueMode_); }
  int QueueMode() const { return queueMode_; }
  // FillRow, then a given name (60 characters) and a positive head client replace the row's.
  void FillRowWithOverride(CListRow& row, std::string_view name, int32_t headClient);
  // Reads the client of a row in use again and refills that row; false when there is none.
  bool RefreshRowForClient(int32_t client);
  // Gives every record of the file an extra sort key holding the column's value (key 9),
  // walking the whole file with progress in `progress` (may be null). False on a read error or
  // a cancel; no sort key is then left behind.
  bool BuildColumnSortKey(int column, CBatchProgressDlg* progress);
  // A client's value of a list column (the column catalogue's index for the list's plan), as
  // text that sorts the way the column should; empty for columns without one.
  std::string GetColumnValue(int32_t client, int column);

 protected:
  virtual std::unique_ptr<CDbTrav> MakeCursor(CBtrvEx* file, int key, int queueMode);
  // Takes a free row for `direction`, filled from the current record: -1 when none.
  int TakeFilledRow(int direction, std::string_view name, int32_t headClient);
  // Whether a record found by a lookup may be shown: the user may see it, the queue holds it
  // and the list's filter passes it. Sets `refusedByFilter` when only the filter refused.
  bool LookupAccepts(const KxDbRec_t& rec, bool& refusedByFilter);
  const Settings& Setup() const { return *source_.settings; }
  const RowSource& Source() const { return source_; }
  GroupList& Groups() { return groups_; }
  const RowContext& Context() const { return context_; }
  // `best`, when given, finds the summaries (a reader kept for a pass over the file).
  std::string ColumnValue(const KxDbRec_t& rec, int column, const BestSumReader* best = nullptr);

 private:
  RowSource source_;
  GroupList& groups_;
  RowContext context_;
  CBtrvEx* file_ = nullptr;
  std::unique_ptr<CDbTrav> cursor_;
  int queueMode_ = 0;
};

class BuildFamily : public BuildFamilyBase {
 public:
  using BuildFamilyBase::BuildFamilyBase;
  void FillGroup(RowGroup& group, int direction) override;

 protected:
  std::unique_ptr<CDbTrav> MakeCursor(CBtrvEx* file, int key, int queueMode) override;
};

}  // namespace kx::clist
