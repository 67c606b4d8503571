/*
 * Writes the record's fields at their fixed byte offsets and works out the displayed name from
 * them. Texts are cut to their field, while slots and numbers are taken as given, so callers pass
 * them in range. No setter here updates the criteria flags.
 */
#include "clist/filters/filter_rec.h"

#include <algorithm>
#include <cstring>

namespace kx::clist {

void FilterRec_t::SetName(std::string_view name) {
  size_t n = std::min(name.size(), kNameWidth);
  // Blanks go in first, so a shorter name leaves no rest of the old one.
  std::memset(bytes + kName, ' ', kNameWidth);
  std::memcpy(bytes + kName, name.data(), n);
  bytes[kNameEnd] = 0;
}

void FilterRec_t::SetNameAtOne(std::string_view name) {
  constexpr size_t kWidth = kNameEnd - 1;
  bytes[kLead] = ' ';
  PutFixedText(bytes + 1, kWidth, name.substr(0, kWidth));
  bytes[kNameEnd] = 0;
}

std::string FilterRec_t::DisplayName() const {
  // Byte 1 starts the name of the predefined entries; a NUL there is an unset lead.
  const size_t start = bytes[1] == 0 ? kName : 0;
  std::string all = GetFixedText(bytes + start, kNameEnd - start);
  size_t first = all.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = all.find_last_not_of(' ');
  return all.substr(first, last - first + 1);
}

bool FilterRec_t::StatusAreaUsed() const {
  // The 13 bytes include the marker at 58, so an area marked unset counts as used.
  for (size_t i = 0; i < kStatusAreaWidth; ++i)
    if (bytes[kStatusItems + i] != 0) return true;
  return false;
}

void FilterRec_t::ClearStatusArea() { std::memset(bytes + kStatusItems, 0, kStatusAreaWidth); }

void FilterRec_t::SetDays(int from, int to) {
  PutLE16(bytes + kDaysFrom, uint16_t(int16_t(from)));
  PutLE16(bytes + kDaysTo, uint16_t(int16_t(to)));
}

void FilterRec_t::SetDates(int32_t from, int32_t to) {
  PutLE32(bytes + kDateFrom, uint32_t(from));
  PutLE32(bytes + kDateTo, uint32_t(to));
}

void FilterRec_t::SetKeyword(int slot, int id, int value) {
  // Slots are two bytes apart: slot 3 has its id at 92 and its value at 104.
  PutLE16(bytes + kKeywordIds + 2 * size_t(slot), uint16_t(int16_t(id)));
  PutLE16(bytes + kKeywordValues + 2 * size_t(slot), uint16_t(int16_t(value)));
}

void FilterRec_t::SetExpression(std::string_view text) {
  PutFixedText(bytes + kExpression, kExpressionWidth, text.substr(0, kMaxExpression));
}

}  // namespace kx::clist
