/*
 * Keeps the state of the field chooser's check boxes for one plan. A static table maps tags to
 * control ids, and nearly all the methods go through BoxId, so a tag without a box is refused in
 * one place. The caller ticks boxes, shows the dialog and reads them back; Defaults replaces the
 * ticks and leaves a flag for the caller to read.
 */
#include "clist/window/field_chooser_dlg.h"

#include <algorithm>

#include "clist/common/resource_strings.h"
#include "suite/help.h"

namespace kx::clist {
namespace {

// Box control ids by tag, for T1, T2, T3 and T5013; 0 where a variant has no box.
struct BoxRow {
  int tag;
  // Indexed by plan number less one, so the plan must be 1 to 4.
  int ids[4];
};
// Rows are in ascending tag order, which gives Tags() its ascending result.
constexpr BoxRow kBoxes[] = {
    {1, {1210, 1210, 1210, 1210}},  {2, {1211, 1211, 1211, 1211}},
    {4, {1212, 1246, 1246, 2777}},  {5, {1217, 1247, 1247, 1247}},
    {6, {1220, 1250, 1250, 1250}},  {7, {1231, 1231, 1231, 1231}},
    {8, {1213, 1248, 1248, 1248}},  {9, {1214, 1249, 1249, 1249}},
    {10, {1215, 1215, 1215, 1215}}, {11, {1727, 1727, 1727, 1727}},
    {12, {1230, 1230, 0, 0}},       {13, {1053, 1053, 1053, 1053}},
    {14, {1218, 1218, 1218, 1218}}, {15, {1232, 1232, 1232, 1232}},
    {16, {1219, 1219, 1219, 1219}}, {18, {1234, 1234, 1234, 1234}},
    {19, {1235, 1235, 1235, 1235}}, {20, {1236, 1236, 1236, 1236}},
    {21, {1237, 1237, 1237, 1237}}, {22, {1238, 1238, 1238, 1238}},
    {23, {1728, 1728, 1728, 1728}}, {24, {1097, 1097, 1097, 1097}},
    {28, {2137, 2137, 2137, 2137}}, {29, {2138, 2138, 2138, 2138}},
    {30, {0, 2363, 0, 2363}},       {31, {0, 2365, 0, 0}},
    {32, {0, 2366, 0, 0}},          {33, {2368, 2368, 2368, 2368}},
    {34, {2689, 2689, 2689, 2689}}, {35, {2691, 2691, 2691, 2691}},
    {36, {2692, 2692, 2692, 2692}}, {37, {2693, 2693, 2693, 2693}},
};

}  // namespace

CCListFieldDlg::CCListFieldDlg(const Settings& settings) : CCListFieldDlg(1, 208, settings) {}

// The defaults are worked out here, so later changes to the settings do not reach an open dialog.
CCListFieldDlg::CCListFieldDlg(int plan, int templateId, const Settings& settings)
    : plan_(plan), templateId_(templateId), defaults_(ChooserDefaultTags(plan, settings)) {}

int CCListFieldDlg::BoxId(int tag) const {
  for (const BoxRow& row : kBoxes)
    if (row.tag == tag) return row.ids[plan_ - 1];
  return 0;
}

// A tag needs both a box and a column. T2 has ids in all 32 rows, but its catalogue lacks tag 16,
// so 31 tags come back.
std::vector<int> CCListFieldDlg::Tags() const {
  std::vector<int> out;
  for (const BoxRow& row : kBoxes) {
    if (row.ids[plan_ - 1] == 0) continue;
    for (const CatalogueEntry& e : ColumnCatalogue(plan_))
      if (e.tag == row.tag) out.push_back(row.tag);
  }
  return out;
}

bool CCListFieldDlg::Checked(int tag) const {
  // HasBox comes first because it also keeps the index in range: a tag such as 99 has no row in
  // kBoxes.
  return HasBox(tag) && checked_[tag];
}

bool CCListFieldDlg::SetChecked(int tag, bool on) {
  if (!HasBox(tag)) return false;
  checked_[tag] = on;
  return true;
}

// Goes by the catalogue and not by the boxes, so a column without a box still has a label. An
// unknown tag or a missing string gives an empty one.
std::string CCListFieldDlg::Label(int tag, char lang) const {
  for (const CatalogueEntry& e : ColumnCatalogue(plan_))
    if (e.tag == tag) return ResourceString(e.titleId, lang).value_or("");
  return "";
}

void CCListFieldDlg::Defaults() {
  std::fill(std::begin(checked_), std::end(checked_), false);
  for (int tag : defaults_) SetChecked(tag, true);
  // Stays set even if boxes are changed afterwards. CListColumns::RunFieldChooser then returns the
  // ticked columns to automatic width, including those already shown.
  defaultsAsked_ = true;
}

bool CCListFieldDlg::Help() const { return KorvaxHelp(templateId_); }

std::vector<int> CCListFieldDlg::HiddenControls() const {
  if (plan_ == 1) return {2131, 2135, 2136};
  return {};
}

// Returning null for other plans keeps them away from the box table's index.
std::unique_ptr<CCListFieldDlg> MakeFieldChooser(int plan, const Settings& settings) {
  switch (plan) {
    case 1: return std::make_unique<CCListFieldDlg>(settings);
    case 2: return std::make_unique<CCListFieldDlgT2>(settings);
    case 3: return std::make_unique<CCListFieldDlgT3>(settings);
    case 4: return std::make_unique<CCListFieldDlgT5013>(settings);
    default: return nullptr;
  }
}

}  // namespace kx::clist
