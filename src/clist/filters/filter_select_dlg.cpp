/*
 * Keeps the selected filter number and the button labels. Visible governs the rest: the
 * constructor falls back to kFilterNone for a hidden entry, Select refuses it and LoadLabels
 * leaves its label empty.
 */
#include "clist/filters/filter_select_dlg.h"

#include "clist/filters/filter_edit_dlg.h"

namespace kx::clist {

FilterSelectDlg::FilterSelectDlg(const FilterCatalogue& catalogue, int current,
                                 RunEditor runEditor)
    : catalogue_(catalogue), runEditor_(std::move(runEditor)) {
  LoadLabels();
  selected_ = Visible(current) ? current : kFilterNone;
}

bool FilterSelectDlg::Visible(int n) const {
  const FilterContext& c = catalogue_.Context();
  if (n < 0 || n >= kFilterMaxEntries) return false;
  if (n == kFilterEfileQueue) return !(c.plan == 3 || (c.plan == 4 && c.year < 2014));
  if (n == kFilterPredefined) return c.plan == 1 && (c.year == 2014 || c.year == 2015);
  return true;
}

const std::string& FilterSelectDlg::Label(int n) const {
  // Static because the function returns a reference to it.
  static const std::string kNone;
  return n >= 0 && n < kFilterMaxEntries ? labels_[n] : kNone;
}

bool FilterSelectDlg::Select(int n) {
  if (!Visible(n)) return false;
  selected_ = n;
  return true;
}

void FilterSelectDlg::LoadLabels() {
  for (int n = 0; n < kFilterMaxEntries; ++n) {
    FilterRec_t rec;
    labels_[n] = Visible(n) && catalogue_.LoadFilter(n, &rec) ? rec.DisplayName() : "";
  }
}

bool FilterSelectDlg::Edit() {
  if (!EditEnabled()) return false;
  FilterEditDlg editor(catalogue_, selected_);
  if (runEditor_) runEditor_(editor);
  // Labels are reloaded and the edit is recorded whatever the callback returns, so a cancelled
  // editor also counts as an edit.
  LoadLabels();
  edited_ = true;
  return true;
}

}  // namespace kx::clist
