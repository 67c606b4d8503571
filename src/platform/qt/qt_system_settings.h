// The desktop settings as Qt knows them: wheel lines from the application, colours from the
// palette, sizes from the style and the screen. High contrast is the host's setting when it
// gives one; otherwise it is read from the palette: on when window text, button text and
// selected text all stand out from their backgrounds at least as strongly as high-contrast
// themes make them (contrast ratios of 15, 15 and 7 to 1).
#pragma once

#include <QPalette>

#include <optional>

#include "platform/system_settings.h"

namespace kx {

class QtSystemSettings : public SystemSettings {
 public:
  int WheelScrollLines() const override;
  bool HighContrast() const override;
  Color GetColor(SystemColor which) const override;
  Size ScreenSize() const override;
  Size IconSize() const override;
  Size BorderSize() const override;

  // nullopt: follow the palette.
  void SetHighContrast(std::optional<bool> on) { highContrast_ = on; }
  static bool PaletteIsHighContrast(const QPalette& palette);

 private:
  std::optional<bool> highContrast_;
};

}  // namespace kx
