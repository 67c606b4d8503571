// The status picker of the filter editor (help topic 317): one box per status item the list
// offers (1-15, 18-23, 27, 28) and a button that clears them all. Item 28 is for T1 only; items
// 9, 11, 14 and 15 are not offered for T3 before 2015 and T5013 before 2014. OK gives the
// ticked items in ascending order; the editor keeps the first five.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kx::clist {

class FilterStatusPickDlg {
 public:
  static constexpr int kHelpTopic = 317;

  // The boxes for a return type and tax year, ticked as the editor's items are.
  FilterStatusPickDlg(int plan, int year, std::span<const int> ticked);

  // The items that have a box, in the order shown.
  static std::span<const int> Items();
  bool HasBox(int item) const;
  bool Enabled(int item) const;
  bool Ticked(int item) const;
  // Ticks or clears a box; false (nothing changes) for an item without a box or disabled.
  bool SetTicked(int item, bool on);
  // The clear-all button.
  void ClearAll();
  // The box's label (the status item's name) in English or French ('F').
  static std::string Label(int item, char lang);

  // What OK gives: the ticked items, ascending.
  std::vector<int> Ok() const;

 private:
  int Index(int item) const;

  int plan_, year_;
  std::vector<bool> ticked_;
};

}  // namespace kx::clist
