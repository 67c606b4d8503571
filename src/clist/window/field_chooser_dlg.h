// The field chooser: one check box per column tag, a Defaults button and a Help button, as a
// model object. CCListFieldDlg is the T1 variant; CCListFieldDlgT2, CCListFieldDlgT3 and
// CCListFieldDlgT5013 differ in their template, their boxes and their defaults. The column
// set ticks the shown columns before it opens and reads the boxes after OK.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clist/window/column_catalogue.h"

namespace kx::clist {

struct Settings;

class CCListFieldDlg {
 public:
  static constexpr int kDefaultsButton = 1522;
  static constexpr int kHelpButton = 1123;

  // The T1 variant (template 208).
  explicit CCListFieldDlg(const Settings& settings);
  virtual ~CCListFieldDlg() = default;

  int Plan() const { return plan_; }
  int TemplateId() const { return templateId_; }

  // The control id of the tag's box; 0 when the variant has none.
  int BoxId(int tag) const;
  bool HasBox(int tag) const { return BoxId(tag) != 0; }
  // The tags shown with a box: those of the return type's columns that have one, ascending.
  // (The templates also hold a box for province of residence where that column is missing.)
  std::vector<int> Tags() const;
  bool Checked(int tag) const;
  // False (nothing changes) for a tag without a box.
  bool SetChecked(int tag, bool on);
  // The box's label: the column's title in English or French ('F').
  std::string Label(int tag, char lang) const;

  // The Defaults button: every box cleared, the variant's defaults ticked.
  void Defaults();
  bool DefaultsAsked() const { return defaultsAsked_; }
  // The Help button: the suite's help on the template's topic; true when shown.
  bool Help() const;

  // Controls hidden when the dialog opens (T1: 2131, 2135 and 2136).
  std::vector<int> HiddenControls() const;
  // The window title; empty keeps the template's own.
  std::string title;

 protected:
  CCListFieldDlg(int plan, int templateId, const Settings& settings);

 private:
  int plan_, templateId_;
  std::vector<int> defaults_;
  bool checked_[kColumnSlots] = {};
  bool defaultsAsked_ = false;
};

class CCListFieldDlgT2 : public CCListFieldDlg {
 public:
  explicit CCListFieldDlgT2(const Settings& s) : CCListFieldDlg(2, 218, s) {}
};

class CCListFieldDlgT3 : public CCListFieldDlg {
 public:
  explicit CCListFieldDlgT3(const Settings& s) : CCListFieldDlg(3, 406, s) {}
};

class CCListFieldDlgT5013 : public CCListFieldDlg {
 public:
  explicit CCListFieldDlgT5013(const Settings& s) : CCListFieldDlg(4, 2039, s) {}
};

// The variant of the return type; null outside 1 to 4.
std::unique_ptr<CCListFieldDlg> MakeFieldChooser(int plan, const Settings& settings);

}  // namespace kx::clist
