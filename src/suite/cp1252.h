// Conversion between the suite's 8-bit Windows-1252 texts and the UTF-8 of terminals, files
// and toolkits. Every byte of Windows-1252 has a Unicode character (the five unassigned bytes
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for the control characters of the same value), so a
// Windows-1252 text survives the round trip unchanged.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// Each character without a Windows-1252 byte, and each byte of malformed UTF-8, becomes '?';
// `lossless` (when given) tells whether none did.
std::string Utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);

std::string Cp1252ToUtf8(std::string_view text);

}  // namespace kx
