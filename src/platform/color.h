// Colours as the module writes them: 0x00BBGGRR, red in the low byte.
#pragma once

#include <cstdint>

namespace kx {

using Color = uint32_t;

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
constexpr uint8_t RedOf(Color c) { return uint8_t(c & 0xFF); }
constexpr uint8_t GreenOf(Color c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(Color c) { return uint8_t((c >> 16) & 0xFF); }

}  // namespace kx
