/*
 * Fills the map that GetColor reads with at(), which throws for a missing key, so a SystemColor
 * that is asked for needs an entry here or from the test.
 */
#include "headless_system_settings.h"

namespace kx {

HeadlessSystemSettings::HeadlessSystemSettings()
    : colors{{SystemColor::Window, Rgb(255, 255, 255)},
             {SystemColor::WindowText, Rgb(0, 0, 0)},
             {SystemColor::Highlight, Rgb(0, 120, 215)},
             {SystemColor::HighlightText, Rgb(255, 255, 255)},
             {SystemColor::ButtonFace, Rgb(240, 240, 240)},
             {SystemColor::ButtonHighlight, Rgb(255, 255, 255)},
             {SystemColor::ButtonShadow, Rgb(160, 160, 160)},
             {SystemColor::GrayText, Rgb(109, 109, 109)}} {}

}  // namespace kx
