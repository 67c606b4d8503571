// CRowWindow: the cache of the rows the list view can show, the visible page plus one row,
// read from the client database in the order of the current sort kind and through the current
// filter. It makes the list virtual: the view asks for rows 0 to n of the window, scrolls it by
// rows or by a fraction of the whole list, and jumps to a client. The list is never counted:
// the window knows the database position of its entries, the percentage of its top (0 to
// 10000) and whether the start and the end of the list are inside it.
//
// It owns the row builder of the sort kind and remembers the last filter per return type and
// data folder in the user's profile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "list_row.h"
#include "row_builder.h"

namespace kx {
class ClientDb;
class CBtrvEx;
class CBatchProgressDlg;
class Profile;
}  // namespace kx

namespace kx::clist {

class CRowWindow {
 public:
  static constexpr int kScale = 10000;
  static constexpr int kPrintQueueFilter = 10, kEfileQueueFilter = 11;

  // `db` (for one read snapshot per operation) and `profile` may be null. Restores the
  // remembered filter when the profile says so; no builder until SetSortKind.
  CRowWindow(const RowSource& source, ClientDb* db, CBtrvEx* file, Profile* profile);
  ~CRowWindow();
  CRowWindow(const CRowWindow&) = delete;
  CRowWindow& operator=(const CRowWindow&) = delete;

  // Rows the view shows, 0 to kMaxWindowRows; the window holds one more when it can.
  void SetWindowSize(int rows);
  int WindowSize() const { return windowSize_; }
  // A new builder and cursor for sort kind 1 to 28 (none for kinds without one); the window is
  // emptied until the next positioning.
  void SetSortKind(int kind);
  int SortKind() const { return sortKind_; }
  // Makes a filter of the catalogue current and remembers it; reloads from the start when
  // asked and the filter was accepted. Returns whether it was accepted.
  bool SetFilter(int filterId, bool goHome);
  int FilterId() const { return filterId_; }
  // Whether the rows pass filter FilterId(): false after the catalogue refused it (the rows
  // then pass the filter applied before it).
  bool FilterApplied() const { return filterApplied_; }

  bool GoHome();
  // The last rows of the list, two rows short of the window size as the End key shows them.
  bool GoEnd();
  // The last rows of the list filling the whole window (a view grown at the end).
  bool FillToEnd();
  // The list from a client on (the next one shown when the user may not see it).
  bool Locate(int32_t client);
  // Moves by `amount` rows (negative: up); INT32_MIN goes home, INT32_MAX to the end; more
  // rows than the window size move by amount / 10000 of the list. `moved` gets the rows
  // actually moved (the amount for the ends and jumps). False when a step could not be made.
  bool ScrollRows(int32_t amount, int32_t* moved);
  // Gives every client a sort key holding the column's value (a walk of the whole file, its
  // progress in `progress`); the caller then selects sort kind 24 or 28.
  bool SortByColumn(int column, CBatchProgressDlg* progress);

  // The first window row of a client (the empty row after the last one included).
  bool FindRow(int32_t client, int* row) const;
  // Rows 0 to RowCount(): the row at RowCount() is the empty one after the last (zeros).
  bool GetRowClient(int row, int32_t* fileId, int32_t* client) const;
  const CListRow* GetRowRecord(int row) const;
  bool GetRowFields(int row, CLstRec* out, bool* endOfGroup, bool* marked) const;
  bool GetPrintFields(int32_t client, int32_t position, CLstRec* out);
  void GetPercentPosition(int* position, int* scale) const;
  void GetKeyInfo(bool* alphabetic, bool* isT1) const;
  // Rows in the window.
  int RowCount() const { return rowCount_; }
  // The row count when the whole list is in the window (at least 1), else the scale.
  int GetListLength() const;
  // The settings changed: the rows read from now on follow them (the rows held stay until
  // the next positioning).
  void SettingsChanged() {
    if (builder_) builder_->SettingsChanged();
  }
  // After a client changed: its row is read again when it is held; false when it is not.
  bool RefreshClient(int32_t client);

  bool StartInWindow() const { return startInWindow_; }
  bool EndInWindow() const { return endInWindow_; }
  BuildFamilyBase* Builder() { return builder_.get(); }
  const GroupList& Groups() const { return groups_; }

 private:
  struct WindowRow {
    int32_t client = 0;
    int32_t fileId = 0;
    bool endOfGroup = false;
    const CListRow* row = nullptr;
  };
  enum class Step { kMoved, kStuck, kFailed };

  void Refill();
  void Reset();
  bool FillForward(int32_t position, int skip);
  bool FillBackward(int32_t position, int skip, int wanted);
  // The list's last `wanted` rows; the list from its start when it is not that long.
  bool ShowEnd(int wanted);
  int AddGroup(const RowGroup& group, bool atEnd);
  Step StepDown();
  Step StepUp();
  void SetTop(int node, int skip);
  void TakePercentage(int32_t position);
  // While rows are stepped: the top's percentage is taken once the steps are done.
  void SetPercentage(int percentage);
  void TakePercentageLater();
  void TakePendingPercentage();
  std::string FilterSection() const;

  RowSource source_;
  ClientDb* db_;
  CBtrvEx* file_;
  Profile* profile_;
  RowPool pool_;
  GroupList groups_{pool_};
  std::unique_ptr<BuildFamilyBase> builder_;

  int top_ = GroupList::kNone, bottom_ = GroupList::kNone;
  int32_t topPosition_ = 0, bottomPosition_ = 0;
  int topSkip_ = 0, bottomIndex_ = 0;
  bool startInWindow_ = false, endInWindow_ = false;
  int windowSize_ = 100;
  int sortKind_ = 0;
  int queueFilter_ = 0;
  std::array<WindowRow, kMaxWindowRows + 2> rows_{};
  int percentage_ = 0;
  bool percentPending_ = false;  // the top moved: its percentage is still to be taken
  int rowCount_ = 0;
  bool alphabetic_ = false;
  int filterId_ = 0;
  bool filterApplied_ = false;
};

}  // namespace kx::clist
