// CLockableHeader: the client list's column header, inside the header bar. Its items are the
// catalogue's slots in slot order; a hidden column held by the firm's layout is locked. A
// click sorts: a column with a list type of its own changes the list type, any other column
// sorts by itself when the user allows sorting by every column, else a message says how to
// allow it. Each click is handled once. Resizes and moves are passed to the bar.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/header_control.h"
#include "platform/window_factory.h"

namespace kx {
class MessageBox;
class Profile;
}  // namespace kx

namespace kx::clist {

struct Settings;
class CHeaderBar;

struct HeaderEnv {
  int plan = 1;
  const Settings* settings = nullptr;  // language and client data folder
  Profile* profile = nullptr;          // "Client list"/"SortAllColumns"
  MessageBox* messageBox = nullptr;
};

class CLockableHeader : public HeaderHandler {
 public:
  static constexpr int kControlId = 622;
  static constexpr uint32_t kMsgListType = 0x8010;    // to the frame: wParam the list type
  static constexpr uint32_t kMsgSortColumn = 0x80B2;  // to the frame: wParam the slot
  static constexpr int32_t kLeftMargin = 10;

  // Creates the header control in the bar's header place.
  CLockableHeader(WindowFactory& factory, CHeaderBar& bar, const HeaderEnv& env);
  ~CLockableHeader() override;

  HeaderControl& Control() { return *control_; }
  const HeaderControl& Control() const { return *control_; }

  // Places the header above the cells for the view's horizontal scroll position.
  void Place(int32_t scrollX);

  // Marks the items with a list type of their own as program-drawn; for all but T1 the name
  // column is the sorted one. Run once the items are in.
  void InitialUpdate();

  bool HasOwnListType(int slot) const;
  // Sorts by the column (a click when `fromClick`): true when a sort was requested.
  bool SortColumn(int slot, bool fromClick);
  int SortedSlot() const { return sorted_; }
  void SetSortedSlot(int slot);

  // The text shown when a column cannot be sorted, in English or French ('F').
  static std::string UnsortableText(char lang);

  void OnItemClick(int index) override;
  void OnItemResized(int index, int32_t width) override;
  void OnItemMoved(int index, int newPosition) override;
  void OnDrawItem(Canvas& dc, int index, const Rect& r, bool pressed) override;

 private:
  bool SortAllColumnsAllowed() const;
  void UpdateDrawn(int slot);

  WindowFactory& factory_;
  CHeaderBar& bar_;
  HeaderEnv env_;
  std::unique_ptr<HeaderControl> control_;
  int sorted_ = -1;
};

}  // namespace kx::clist
