// The user's desktop settings that the list follows: wheel lines, high contrast, the system
// colours and a few sizes.
#pragma once

#include "color.h"
#include "geometry.h"

namespace kx {

enum class SystemColor : uint8_t {
  Window,           // background of lists and edit fields
  WindowText,
  Highlight,        // background of a selected item
  HighlightText,
  ButtonFace,
  ButtonHighlight,  // the light edge of a raised button
  ButtonShadow,     // the dark edge
  GrayText,
};

// Lines a wheel notch scrolls when the platform has no setting.
constexpr int kDefaultWheelScrollLines = 3;
// The wheel setting that scrolls a page per notch.
constexpr int kWheelScrollsPage = -1;

class SystemSettings {
 public:
  virtual ~SystemSettings() = default;
  // Lines per wheel notch, or kWheelScrollsPage.
  virtual int WheelScrollLines() const = 0;
  // True while the user wants high-contrast colours: the module's own colours give way to
  // the system colours.
  virtual bool HighContrast() const = 0;
  virtual Color GetColor(SystemColor which) const = 0;
  virtual Size ScreenSize() const = 0;
  virtual Size IconSize() const = 0;
  // The thickness of a sizing window frame.
  virtual Size BorderSize() const = 0;
};

}  // namespace kx
