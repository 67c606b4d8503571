// CCLstStyleBar: the bar at the top of the client list window: the list's command buttons,
// the filter box (control 603), the search field (602) and the search-kind box (1097), each
// with its label. A filter chosen, the filter box opening and Return in the search field
// become messages to the list view; the buttons' commands go through the frame's routing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/view_messages.h"
#include "tax_tool_bar.h"

namespace kx {
class Profile;
}

namespace kx::clist {

// The list view's private messages that the style bar sends.
enum StyleBarMessage : uint32_t {
  kMsgApplyFilter = 0x8011,      // wParam = the filter id (the chosen entry's index)
  kMsgRefillFilterBox = 0x8096,  // the filter box is opening
  kMsgSearch = 0x80B1,           // lParam = the search kind; the text is "SearchString"
};

class CCLstStyleBar : public CTaxToolBar {
 public:
  static constexpr int kBarId = 601;
  static constexpr int kSearchFieldId = 602, kFilterBoxId = 603, kSearchKindId = 1097;
  static constexpr int kHelpCommand = 33073;
  static constexpr int kStrFilterLabel = 515, kStrSearchLabel = 1096,
                       kStrSearchKindLabel = 1098;
  static constexpr int32_t kBoxListHeight = 300;

  // `profile` keeps the search text (may be null).
  CCLstStyleBar(const TaxBarInfo& info, Profile* profile);
  ~CCLstStyleBar() override;

  // Makes the bar with its buttons and boxes inside `parent`, in their order; false when one
  // of them cannot be made.
  bool Create(WindowFactory& factory, Window* parent);

  // The list view the bar talks to (not owned; null: nothing is sent).
  void SetView(MessageWindow* view) { view_ = view; }
  // The window that takes the focus back when a box closes its list (the frame's view).
  void SetFocusTarget(Window* target) { focusTarget_ = target; }

  DropDown* FilterBox() const { return filterBox_.get(); }
  EditField* SearchField() const { return searchField_.get(); }
  DropDown* SearchKindBox() const { return kindBox_.get(); }
  void FocusSearchField();
  // The search kind Return sends: the box's index, where index 2 is the telephone search
  // (kind 3) on lists other than T1.
  int SearchKind() const;

  // The font of the boxes and the field (sans serif, 12 pixels), and of the labels (Verdana 9).
  static Font BoxFont();
  static Font LabelFont();

  void OnCommand(int command) override;

  // The buttons in their order, for the list's return type, year and the suite's options;
  // a command 0 stands for the filter area, -1 for the search area.
  static std::vector<ToolButton> Layout(const TaxBarInfo& info);
  static constexpr int kFilterArea = 0, kSearchArea = -1;

 private:
  class FilterBoxEvents;
  class KindBoxEvents;
  class SearchEvents;
  // A space of `width` holding a label over `control`; false when the label can't be made.
  bool AddLabelled(WindowFactory& factory, Window* parent, int32_t width, int label,
                   int32_t labelWidth, Window& control);
  void OnSearchReturn();
  std::string Text(int id) const;

  Profile* profile_;
  MessageWindow* view_ = nullptr;
  Window* focusTarget_ = nullptr;
  std::unique_ptr<FilterBoxEvents> filterEvents_;
  std::unique_ptr<KindBoxEvents> kindEvents_;
  std::unique_ptr<SearchEvents> searchEvents_;
  std::unique_ptr<DropDown> filterBox_, kindBox_;
  std::unique_ptr<EditField> searchField_;
  std::vector<std::unique_ptr<Label>> labels_;
};

}  // namespace kx::clist
