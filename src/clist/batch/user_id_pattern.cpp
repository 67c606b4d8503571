/*
 * Compares and rewrites four-character user ids. Both entry points first bring their arguments to
 * that width through Padded, so the loops can index positions 0 to 3 without checking lengths.
 */
#include "user_id_pattern.h"


namespace kx::clist {
namespace {

constexpr size_t kIdWidth = 4;

std::string Padded(std::string_view id) {
  std::string out(id.substr(0, kIdWidth));
  out.resize(kIdWidth, ' ');
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace

bool UserIdMatches(std::string_view current, std::string_view owner) {
  const std::string cur = Padded(current), own = Padded(owner);
  for (size_t i = 0; i < kIdWidth; ++i) {
    if (cur[i] == ' ' || cur[i] == '*') return true;
    if (cur[i] == '?') continue;
    if (Upper(cur[i]) != Upper(own[i])) return false;
  }
  return true;
}

// Starts from the old id and overwrites it in place: "JD" with pattern "A?*" gives "AD  ". A short
// pattern ends in blanks that also replace, so "JDKL" with "AB" gives "AB  ".
std::string ApplyUserIdPattern(std::string_view oldId, std::string_view pattern) {
  std::string out = Padded(oldId);
  const std::string pat = Padded(pattern);
  for (size_t i = 0; i < kIdWidth; ++i) {
    if (pat[i] == '*') break;
    if (pat[i] == '?') {
      if (out[i] == ' ') break;
      continue;
    }
    out[i] = pat[i];
  }
  return out;
}

}  // namespace kx::clist
