// Keyword data of a client's records: a run of entries, each a 16-bit keyword id (little-endian)
// followed by a NUL-terminated text; a byte 0xFB directly after the id is skipped. The permanent
// record's entries start at byte 150, the client data record's at byte 20. Reading never goes
// past the given length: an entry cut short ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::clist {

constexpr size_t kPermanentKeywordStart = 150;
constexpr size_t kDataRecordKeywordStart = 20;

// Calls visit(id, text) for each entry in order until it returns false.
template <typename Visit>
void ForEachKeywordEntry(const uint8_t* data, size_t length, Visit visit) {
  size_t i = 0;
  while (i + 2 <= length) {
    int id = data[i] | data[i + 1] << 8;
    i += 2;
    if (i < length && data[i] == 0xFB) ++i;
    size_t start = i;
    while (i < length && data[i] != 0) ++i;
    std::string_view text(reinterpret_cast<const char*>(data + start), i - start);
    if (!visit(id, text)) return;
    if (i >= length) return;
    ++i;  // the NUL
  }
}

// Whether an entry has keyword `id` (never 0) and either `value` is 0 or `value` is positive
// and the leading integer of the entry's text.
bool KeywordDataHas(const uint8_t* data, size_t length, int id, int value);

// The text of the first entry of keyword `id`; nothing when there is none.
std::optional<std::string> KeywordDataValue(const uint8_t* data, size_t length, int id);

// The leading integer of a text (after blanks, with an optional sign); 0 when none.
long LeadingInteger(std::string_view text);

}  // namespace kx::clist
