/*
 * Works on NUL-terminated texts in the caller's own buffer and allocates nothing. Only the space
 * character counts as blank, and every routine accepts a null text.
 */
#include "clist/filters/blank_text.h"

#include <cstring>

namespace kx::clist {

bool IsBlank(const char* text) {
  if (!text) return true;
  while (*text == ' ') ++text;
  return *text == 0;
}

int TrimRight(char* text) {
  if (!text) return 0;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = 0;
  return int(n);
}

void TrimLeft(char* text) {
  if (!text) return;
  size_t lead = 0;
  while (text[lead] == ' ') ++lead;
  // Source and destination overlap, hence memmove; the + 1 carries the NUL along.
  if (lead) std::memmove(text, text + lead, std::strlen(text + lead) + 1);
}

void PadRight(char* text, int length) {
  if (!text || length < 0) return;
  int n = 0;
  while (n < length && text[n] != 0) ++n;
  // A text of `length` or more characters leaves n == length, so nothing is filled and only the
  // NUL below cuts it.
  for (; n < length; ++n) text[n] = ' ';
  text[length] = 0;
}

size_t CopyBounded(char* destination, const char* source, size_t size) {
  if (!destination || size == 0) return 0;
  size_t n = 0;
  // n + 1 < size keeps one byte for the NUL: a size of 4 takes at most 3 characters.
  if (source)
    while (n + 1 < size && source[n] != 0) {
      destination[n] = source[n];
      ++n;
    }
  destination[n] = 0;
  return n;
}

}  // namespace kx::clist
