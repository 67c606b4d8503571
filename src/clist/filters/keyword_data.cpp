/*
 * Answers questions about keyword entries by walking them in order, and compares an entry's text
 * by the number it starts with.
 */
#include "clist/filters/keyword_data.h"

namespace kx::clist {

long LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long n = 0;
  // From 100000000 on, further digits are passed over but not added, so n stays below 1000000000.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (n < 100000000) n = n * 10 + (text[i] - '0');
  return negative ? -n : n;
}

bool KeywordDataHas(const uint8_t* data, size_t length, int id, int value) {
  if (id == 0 || !data) return false;
  bool found = false;
  ForEachKeywordEntry(data, length, [&](int entryId, std::string_view text) {
    // A negative value matches nothing, even a text "-5".
    if (entryId == id && (value == 0 || (value > 0 && LeadingInteger(text) == value)))
      found = true;
    // Returning false ends the walk at the first match.
    return !found;
  });
  return found;
}

std::optional<std::string> KeywordDataValue(const uint8_t* data, size_t length, int id) {
  return FirstKeywordValue(data, length, id);
}

}  // namespace kx::clist
