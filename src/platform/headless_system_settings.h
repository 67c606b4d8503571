// Desktop settings without a desktop: plain values that tests set. The defaults are a
// common desktop's: 3 wheel lines, no high contrast, white windows with black text, blue
// selection, a 1280 x 800 screen, 17-pixel scroll bars.
#pragma once

#include <map>

#include "system_settings.h"

namespace kx {

class HeadlessSystemSettings : public SystemSettings {
 public:
  HeadlessSystemSettings();

  int WheelScrollLines() const override { return wheelLines; }
  bool HighContrast() const override { return highContrast; }
  Color GetColor(SystemColor which) const override { return colors.at(which); }
  Size ScreenSize() const override { return screen; }
  Size IconSize() const override { return icon; }
  Size BorderSize() const override { return border; }

  int wheelLines = kDefaultWheelScrollLines;
  bool highContrast = false;
  std::map<SystemColor, Color> colors;
  Size screen{1280, 800};
  Size icon{32, 32};
  Size border{4, 4};
  int32_t barWidth = 17;   // of a vertical scroll bar
  int32_t barHeight = 17;  // of a horizontal one
};

}  // namespace kx
