// Accent folding: every 8-bit character becomes a comparable upper-case character, so that
// "Côté", "COTE" and "cote" compare equal. Serves Windows-1252 and code page 850 texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

uint8_t FoldByte(uint8_t c);

// The folded form of a text key: the characters up to the first NUL, folded, trailing blanks
// dropped. Compared bytewise, these give the order of the text keys.
std::string FoldKey(std::string_view text);
// The same, appended to `out` (no text of its own to allocate).
void AppendFoldKey(std::string_view text, std::string* out);

}  // namespace kx
