/*
 * Keeps one tick per entry of a fixed item table in a vector parallel to it, so item numbers pass
 * through Index to become positions. The return type and year given at construction decide which
 * boxes SetTicked may change. Ok walks the table and turns the ticks back into item numbers.
 */
#include "clist/filters/filter_status_pick_dlg.h"

#include "clist/common/resource_strings.h"

namespace kx::clist {
namespace {

// Keep this ascending, because Ok gives the ticked items in this order. A position here is also
// the position in ticked_: item 18 sits at 15, since 16 and 17 have no box.
constexpr int kItems[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                          18, 19, 20, 21, 22, 23, 27, 28};

}  // namespace

FilterStatusPickDlg::FilterStatusPickDlg(int plan, int year, std::span<const int> ticked)
    : plan_(plan), year_(year), ticked_(std::size(kItems), false) {
  for (int item : ticked)
    if (int i = Index(item); i >= 0) ticked_[size_t(i)] = true;
}

std::span<const int> FilterStatusPickDlg::Items() { return kItems; }

int FilterStatusPickDlg::Index(int item) const {
  for (size_t i = 0; i < std::size(kItems); ++i)
    if (kItems[i] == item) return int(i);
  return -1;
}

bool FilterStatusPickDlg::HasBox(int item) const { return Index(item) >= 0; }

bool FilterStatusPickDlg::Enabled(int item) const {
  if (!HasBox(item)) return false;
  if (item == 28 && plan_ != 1) return false;
  bool older = (plan_ == 3 && year_ < 2015) || (plan_ == 4 && year_ < 2014);
  if (older && (item == 9 || item == 11 || item == 14 || item == 15)) return false;
  return true;
}

bool FilterStatusPickDlg::Ticked(int item) const {
  int i = Index(item);
  return i >= 0 && ticked_[size_t(i)];
}

bool FilterStatusPickDlg::SetTicked(int item, bool on) {
  if (!Enabled(item)) return false;
  // Enabled has already required a box, so Index cannot give -1 here.
  ticked_[size_t(Index(item))] = on;
  return true;
}

void FilterStatusPickDlg::ClearAll() { ticked_.assign(ticked_.size(), false); }

std::string FilterStatusPickDlg::Label(int item, char lang) {
  auto text = ResourceString(StatusItemStringId(item), lang);
  return text ? *text : "Status " + std::to_string(item);
}

std::vector<int> FilterStatusPickDlg::Ok() const {
  std::vector<int> out;
  for (size_t i = 0; i < std::size(kItems); ++i)
    if (ticked_[i]) out.push_back(kItems[i]);
  return out;
}

}  // namespace kx::clist
