// The activation dialog CCLInactivateDlg (dialog 603) as a model: a group of radio buttons
// whose selected index is the client's activation state (0 active, 1 inactive) and a text field
// with the year, empty for 1980. OK takes both as they are; the year typed is read as a
// decimal number (0 when it holds no digits).
#pragma once

#include <string>

namespace kx::clist {

class CCLInactivateDlg {
 public:
  static constexpr int kDialogId = 603;
  static constexpr int kHelpTopic = 603;
  static constexpr int kNoYear = 1980;  // shown as an empty field
  static constexpr int kStates = 2;

  CCLInactivateDlg(int state, int year);

  int state;         // the selected radio button
  std::string year;  // the text field

  // The help button.
  void Help() const;
  // OK: the values the dialog gives.
  int State() const { return state; }
  int Year() const;
};

}  // namespace kx::clist
