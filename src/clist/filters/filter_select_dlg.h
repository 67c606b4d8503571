// The filter selection (help topic 318) as a model: one radio button per catalogue entry, an
// edit button for the user-defined entries 2-9 that opens the editor, and OK, which gives the
// chosen number to the list. The e-file queue button is hidden for T3 and for T5013 before
// 2014; the predefined-expression button is shown only for T1 in 2014 and 2015.
#pragma once

#include <functional>
#include <string>

#include "clist/filters/filter_catalogue.h"

namespace kx::clist {

class FilterEditDlg;

class FilterSelectDlg {
 public:
  static constexpr int kHelpTopic = 318;
  // Presents the editor (a form, a script) until the user closes it; true when closed by OK.
  using RunEditor = std::function<bool(FilterEditDlg&)>;

  // The dialog on the list's current filter number.
  FilterSelectDlg(const FilterCatalogue& catalogue, int current, RunEditor runEditor);

  bool Visible(int n) const;
  // The button's label: the entry's name, leading blanks skipped.
  const std::string& Label(int n) const;
  int Selected() const { return selected_; }
  // Selects a button; false (nothing changes) for a hidden one.
  bool Select(int n);
  bool EditEnabled() const { return selected_ >= kFilterFirstUser && selected_ <= kFilterLastUser; }
  // The edit button: runs the editor on the selected entry, then reloads the labels. False
  // when the button is disabled.
  bool Edit();
  // An edit happened (the list reloads its filter even when the number stays the same).
  bool Edited() const { return edited_; }
  // What OK gives.
  int Ok() const { return selected_; }

 private:
  void LoadLabels();

  const FilterCatalogue& catalogue_;
  RunEditor runEditor_;
  int selected_ = 0;
  bool edited_ = false;
  std::string labels_[kFilterMaxEntries];
};

}  // namespace kx::clist
