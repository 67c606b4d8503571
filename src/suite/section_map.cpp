/*
 * Builds the ordered list of member sections at compile time and answers which sections belong to
 * it or are optional.
 */
#include "section_map.h"

#include <array>

namespace kx {

namespace {
// Sections 1 to 39 without 14 are 38; with 90 and 91 they fill the 40 places exactly.
constexpr std::array<int, 40> MakeMap() {
  std::array<int, 40> m{};
  size_t n = 0;
  for (int s = 1; s <= 39; ++s)
    if (s != kSecFamily) m[n++] = s;
  m[n++] = kSecDbRecord;
  m[n++] = kSecSummary;
  return m;
}
constexpr std::array<int, 40> kMap = MakeMap();
}  // namespace

std::span<const int> SectionMap() { return kMap; }

bool IsMemberSection(int s) {
  return (s >= 1 && s <= 39 && s != kSecFamily) || s == kSecDbRecord || s == kSecSummary;
}

bool IsOptionalSection(int s) { return s == 11 || s == 12 || (s >= 30 && s <= 39); }

}  // namespace kx
