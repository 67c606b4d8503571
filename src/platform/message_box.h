// Message boxes: a text, a caption, the buttons and an icon; the answer is the button chosen.
// Texts are Windows-1252; the presenter converts them for the screen.
#pragma once

#include <string_view>

namespace kx {

// Buttons (low 4 bits) and icon, combined with |.
enum MessageBoxStyle : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbButtons = 0xF,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};

// The button chosen.
enum MessageBoxAnswer : int { kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7 };

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows the box until the user answers. An empty caption means the program's name.
  virtual int Show(std::string_view text, std::string_view caption, unsigned style) = 0;
};

}  // namespace kx
