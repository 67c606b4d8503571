// Cutting a text to a width with a trailing "...", as drawing with an end ellipsis does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

// `text` when it is at most `width` wide; else its longest start that, followed by "...",
// is at most `width` wide, with the "..." (just "..." when no character fits). `widthOf`
// measures a text.
template <class Measure>
std::string FitWithEllipsis(std::string_view text, int32_t width, Measure widthOf) {
  if (widthOf(text) <= width) return std::string(text);
  size_t n = text.size();
  while (n > 0 && widthOf(std::string(text.substr(0, n)) + "...") > width) --n;
  return std::string(text.substr(0, n)) + "...";
}

}  // namespace kx
