/*
 * Stands in for the screen controls by keeping their state in plain members and reporting
 * simulated user actions to the owner's handler. The program's setters change state silently,
 * while the User methods check whether the action is possible, update the state and then call the
 * handler. The handlers are held by reference, so they must outlive the controls. Tool bar
 * painting goes to a canvas built from the desktop's settings and image sizes.
 */
#include "headless_controls.h"

#include <algorithm>

namespace kx {

HeadlessToolBar::HeadlessToolBar(HeadlessDesktop& desktop, Window* parent,
                                 ToolBarHandler& handler)
    : HeadlessWindow(desktop, parent), handler_(handler) {}

int32_t HeadlessToolBar::AddButton(const ToolButton& button) {
  auto image = Desktop().images.find(button.image);
  const int32_t imageWidth = image == Desktop().images.end() ? 0 : image->second.cx;
  const int32_t width = std::max(imageWidth, button.minWidth);
  // The slot copies the bar's height at this moment, so the bar needs its rectangle before items
  // are added; a later resize leaves existing slots as they are.
  items_.push_back({button, {right_, 0, right_ + width, GetRect().Height()}});
  right_ += width;
  return items_.back().slot.left;
}

Rect HeadlessToolBar::AddSpace(int32_t width) {
  Item space;
  space.slot = {right_, 0, right_ + width, GetRect().Height()};
  items_.push_back(space);
  right_ += width;
  return space.slot;
}

void HeadlessToolBar::SetButtonState(int command, bool enabled, bool checked) {
  // Updates every button with this command, whereas Find stops at the first. Command 0 is excluded
  // because it marks spaces.
  for (Item& item : items_)
    if (item.button.command == command && command != 0) {
      item.enabled = enabled;
      item.checked = checked;
    }
}

const HeadlessToolBar::Item* HeadlessToolBar::Find(int command) const {
  for (const Item& item : items_)
    if (item.button.command == command && command != 0) return &item;
  return nullptr;
}

bool HeadlessToolBar::UserClick(int command) {
  const Item* item = Find(command);
  if (!item || !item->enabled || !IsEnabled()) return false;
  handler_.OnCommand(command);
  return true;
}

HeadlessCanvas HeadlessToolBar::Paint() {
  const Rect client = Rect::FromSize(GetRect().GetSize());
  HeadlessCanvas canvas(Desktop().settings.screen, client, &Desktop().images);
  canvas.FillRect(client, background_.value_or(
                              Desktop().settings.GetColor(SystemColor::ButtonFace)));
  for (const Item& item : items_)
    if (item.button.command != 0) {
      // The second image is used only while the item is checked and has a nonzero one; otherwise a
      // checked button keeps its normal image.
      const int image = item.checked && item.button.secondImage ? item.button.secondImage
                                                                 : item.button.image;
      canvas.DrawImage(image, {item.slot.left, item.slot.top});
    }
  // The owner draws last, so its part lies over the background and the buttons.
  handler_.OnPaintExtra(canvas, client);
  return canvas;
}

HeadlessDropDown::HeadlessDropDown(HeadlessDesktop& desktop, Window* parent,
                                   DropDownHandler& handler)
    : HeadlessWindow(desktop, parent), handler_(handler) {}

void HeadlessDropDown::Clear() {
  entries_.clear();
  selected_ = -1;
}

int HeadlessDropDown::AddEntry(std::string_view text) {
  entries_.emplace_back(text);
  return int(entries_.size()) - 1;
}

std::string HeadlessDropDown::EntryText(int index) const {
  return index >= 0 && index < EntryCount() ? entries_[index] : std::string();
}

void HeadlessDropDown::Select(int index) {
  // Accepts -1 to clear the selection and ignores other indexes out of range. The handler is not
  // told.
  if (index >= -1 && index < EntryCount()) selected_ = index;
}

void HeadlessDropDown::UserOpen() {
  open_ = true;
  handler_.OnOpening();
}

bool HeadlessDropDown::UserChoose(int index) {
  if (!open_ || index < 0 || index >= EntryCount()) return false;
  // Stored before OnChosen, so the handler can already read it through Selected(). The list is
  // still open during that call and closes after it.
  selected_ = index;
  handler_.OnChosen(index);
  UserClose();
  return true;
}

void HeadlessDropDown::UserClose() {
  if (!open_) return;
  open_ = false;
  handler_.OnClosed();
}

HeadlessEdit::HeadlessEdit(HeadlessDesktop& desktop, Window* parent, EditHandler& handler)
    : HeadlessWindow(desktop, parent), handler_(handler) {}

void HeadlessEdit::UserType(std::string_view text) {
  size_t room = text.size();
  // A limit of 0 or less means no limit. With limit 5 and "Tre" present, 2 characters fit; if
  // SetText already exceeded the limit, the room becomes 0. OnChanged follows even when nothing
  // fitted.
  if (maxLength_ > 0)
    room = std::min(room, size_t(std::max<int64_t>(0, int64_t(maxLength_) - text_.size())));
  text_.append(text.substr(0, room));
  handler_.OnChanged();
}

}  // namespace kx
