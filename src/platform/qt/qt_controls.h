// The bar controls over Qt widgets: a QToolBar whose buttons and spaces are laid out left to
// right without gaps (so the places the owner computes are the places shown), a QComboBox,
// a QLineEdit and a QLabel.
#pragma once

#include "platform/controls.h"
#include "qt_images.h"
#include "qt_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace kx {

class QtToolBar : public QtWindow<ToolBar> {
 public:
  QtToolBar(QWidget* parent, ToolBarHandler& handler, const QtImages* images);

  int32_t AddButton(const ToolButton& button) override;
  Rect AddSpace(int32_t width) override;
  void SetButtonState(int command, bool enabled, bool checked) override;
  int32_t ItemsRight() const override { return right_; }
  void SetBackground(std::optional<Color> color) override;
  void Redraw() override;

  QToolBar* Bar() const;
  // The button of a command; null when there is none.
  QToolButton* Button(int command) const;

 private:
  friend class QtToolBarWidget;
  ToolBarHandler& handler_;
  const QtImages* images_;
  int32_t right_ = 0;
  std::optional<Color> background_;
};

class QtDropDown : public QtWindow<DropDown> {
 public:
  QtDropDown(QWidget* parent, DropDownHandler& handler);

  void Clear() override;
  int AddEntry(std::string_view text) override;
  int EntryCount() const override;
  std::string EntryText(int index) const override;
  void Select(int index) override;
  int Selected() const override;
  void SetListHeight(int32_t height) override;

  QComboBox* Box() const;

 private:
  friend class QtComboBox;
  DropDownHandler& handler_;
};

class QtEdit : public QtWindow<EditField> {
 public:
  QtEdit(QWidget* parent, EditHandler& handler);

  void SetText(std::string_view text) override;
  std::string Text() const override;
  void SetMaxLength(int32_t chars) override;

  QLineEdit* Line() const;

 private:
  EditHandler& handler_;
};

class QtLabel : public QtWindow<Label> {
 public:
  QtLabel(QWidget* parent, std::string_view text);

  void SetText(std::string_view text) override;
  std::string Text() const override;

  QLabel* LabelWidget() const;
};

}  // namespace kx
