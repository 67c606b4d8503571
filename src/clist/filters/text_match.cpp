/*
 * Compares texts position by position over a fixed count, folding both sides, so case and accents
 * do not matter.
 */
#include "clist/filters/text_match.h"

#include "suite/fold.h"

namespace kx::clist {

char FoldChar(char c) { return char(kx::FoldByte(uint8_t(c))); }

int FoldCompare(const char* a, const char* b, int count) {
  for (int i = 0; i < count; ++i) {
    // Folded bytes are compared unsigned, so the order does not depend on whether char is signed.
    uint8_t fa = kx::FoldByte(uint8_t(a[i])), fb = kx::FoldByte(uint8_t(b[i]));
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  return 0;
}

bool WildcardMatch(const char* text, const char* pattern, int count) {
  for (int i = 0; i < count; ++i) {
    // Tested before text[i] is looked at; the rest of both texts is then ignored.
    if (pattern[i] == '*') return true;
    if (pattern[i] == '?') continue;
    if (FoldChar(pattern[i]) != FoldChar(text[i])) return false;
  }
  return true;
}

}  // namespace kx::clist
