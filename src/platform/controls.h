// The small controls of the list's bars: a tool bar of command buttons with room for other
// controls, a drop-down list, a one-line edit field and a text label. Texts are Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "canvas.h"
#include "window.h"

namespace kx {

struct ToolButton {
  int command = 0;       // the command id sent when clicked
  int image = 0;         // image number; 0 for none
  int secondImage = 0;   // shown while the button is checked; 0 for none
  std::string tooltip{}; // empty for none
  int32_t minWidth = 0;  // the button's slot is at least this wide
  bool atBottom = false; // placed at the bottom of the bar, else at the top
};

class ToolBarHandler {
 public:
  virtual ~ToolBarHandler() = default;
  virtual void OnCommand(int /*command*/) {}
  // After the bar painted itself; the owner adds what it shows beside the buttons.
  virtual void OnPaintExtra(Canvas&, const Rect& /*client*/) {}
};

class ToolBar : public Window {
 public:
  // Appends a button; returns its left edge in bar coordinates.
  virtual int32_t AddButton(const ToolButton& button) = 0;
  // Appends an empty slot of this width for other controls; returns its rectangle.
  virtual Rect AddSpace(int32_t width) = 0;
  virtual void SetButtonState(int command, bool enabled, bool checked) = 0;
  // The right edge of the last button or space.
  virtual int32_t ItemsRight() const = 0;
  // The bar's background; nullopt for the platform's own.
  virtual void SetBackground(std::optional<Color> color) = 0;
  virtual void Redraw() = 0;
};

class DropDownHandler {
 public:
  virtual ~DropDownHandler() = default;
  // The list is about to open: the owner may refill it now.
  virtual void OnOpening() {}
  virtual void OnClosed() {}
  // The user chose an entry.
  virtual void OnChosen(int /*index*/) {}
};

class DropDown : public Window {
 public:
  virtual void Clear() = 0;
  // Appends; returns the entry's index.
  virtual int AddEntry(std::string_view text) = 0;
  virtual int EntryCount() const = 0;
  virtual std::string EntryText(int index) const = 0;
  // -1 selects nothing; out of range is ignored.
  virtual void Select(int index) = 0;
  virtual int Selected() const = 0;
  // Height of the opened list in pixels.
  virtual void SetListHeight(int32_t height) = 0;
};

class EditHandler {
 public:
  virtual ~EditHandler() = default;
  virtual void OnReturn() {}
  virtual void OnChanged() {}
};

class EditField : public Window {
 public:
  virtual void SetText(std::string_view text) = 0;
  virtual std::string Text() const = 0;
  // At most this many characters may be typed; 0 for no limit.
  virtual void SetMaxLength(int32_t chars) = 0;
};

class Label : public Window {
 public:
  virtual void SetText(std::string_view text) = 0;
  virtual std::string Text() const = 0;
};

}  // namespace kx
