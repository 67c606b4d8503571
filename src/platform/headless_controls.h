// Tool bar, drop-down, edit field and label without a screen, with the user's actions for
// tests.
#pragma once

#include <string>
#include <vector>

#include "controls.h"
#include "headless_canvas.h"
#include "headless_window.h"

namespace kx {

// Buttons and spaces are laid out left to right from x = 0; a button's slot is as wide as
// its image (an unknown image is 0 wide) and at least its minimum width.
class HeadlessToolBar : public HeadlessWindow<ToolBar> {
 public:
  struct Item {
    ToolButton button;  // command 0 for a space
    Rect slot;
    bool enabled = true, checked = false;
  };

  HeadlessToolBar(HeadlessDesktop& desktop, Window* parent, ToolBarHandler& handler);

  int32_t AddButton(const ToolButton& button) override;
  Rect AddSpace(int32_t width) override;
  void SetButtonState(int command, bool enabled, bool checked) override;
  int32_t ItemsRight() const override { return right_; }
  void SetBackground(std::optional<Color> color) override { background_ = color; }
  void Redraw() override {}

  // The user clicks the button; false when there is none or it is disabled.
  bool UserClick(int command);
  // Fills the background (its own colour, else the button face) and lets the owner add to it.
  HeadlessCanvas Paint();
  const std::vector<Item>& Items() const { return items_; }
  const Item* Find(int command) const;

 private:
  ToolBarHandler& handler_;
  std::vector<Item> items_;
  int32_t right_ = 0;
  std::optional<Color> background_;
};

class HeadlessDropDown : public HeadlessWindow<DropDown> {
 public:
  HeadlessDropDown(HeadlessDesktop& desktop, Window* parent, DropDownHandler& handler);

  void Clear() override;
  int AddEntry(std::string_view text) override;
  int EntryCount() const override { return int(entries_.size()); }
  std::string EntryText(int index) const override;
  void Select(int index) override;
  int Selected() const override { return selected_; }
  void SetListHeight(int32_t height) override { listHeight_ = height; }

  // The user opens the list (OnOpening), then chooses an entry (OnChosen, OnClosed) or
  // closes it without choosing (OnClosed). Choosing needs an open list and a valid entry.
  void UserOpen();
  bool UserChoose(int index);
  void UserClose();
  bool IsOpen() const { return open_; }
  std::vector<std::string> Entries() const { return entries_; }
  int32_t ListHeight() const { return listHeight_; }

 private:
  DropDownHandler& handler_;
  std::vector<std::string> entries_;
  int selected_ = -1;
  int32_t listHeight_ = 0;
  bool open_ = false;
};

class HeadlessEdit : public HeadlessWindow<EditField> {
 public:
  HeadlessEdit(HeadlessDesktop& desktop, Window* parent, EditHandler& handler);

  void SetText(std::string_view text) override { text_ = std::string(text); }
  std::string Text() const override { return text_; }
  void SetMaxLength(int32_t chars) override { maxLength_ = chars; }

  // The user types at the end (as much as the length limit lets in), then OnChanged.
  void UserType(std::string_view text);
  void UserReturn() { handler_.OnReturn(); }

 private:
  EditHandler& handler_;
  std::string text_;
  int32_t maxLength_ = 0;
};

class HeadlessLabel : public HeadlessWindow<Label> {
 public:
  HeadlessLabel(HeadlessDesktop& desktop, Window* parent, std::string_view text)
      : HeadlessWindow(desktop, parent), text_(text) {}
  void SetText(std::string_view text) override { text_ = std::string(text); }
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

}  // namespace kx
