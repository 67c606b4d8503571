// Keys, modifier states and mouse buttons as the views receive them. Key numbers are the
// familiar virtual-key codes; letters and digits are their upper-case ASCII codes.
#pragma once

#include <cstdint>

namespace kx {

enum class Key : int32_t {
  None = 0,
  Backspace = 0x08,
  Tab = 0x09,
  Return = 0x0D,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Insert = 0x2D,
  Delete = 0x2E,
  F1 = 0x70,
  F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// A letter 'A'-'Z' or digit '0'-'9' as a key.
constexpr Key KeyOf(char upperOrDigit) { return Key(int32_t(uint8_t(upperOrDigit))); }

enum KeyMods : uint32_t { kNoMods = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

enum class MouseButton : uint8_t { Left, Right, Middle };

// One notch of a mouse wheel.
constexpr int kWheelDelta = 120;

}  // namespace kx
