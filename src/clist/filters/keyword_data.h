// Keyword data of a client's records (suite/client_records.h): a run of entries, each a 16-bit
// keyword id (little-endian) followed by a NUL-terminated text; a byte 0xFB directly after the
// id is skipped. The permanent record's entries start at byte 150, the client data record's at
// byte 20. Reading never goes past the given length: an entry cut short ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "suite/client_records.h"

namespace kx::clist {

constexpr size_t kPermanentKeywordStart = ClientRecord::kPermanentKeywordStart;
constexpr size_t kDataRecordKeywordStart = ClientRecord::kDataKeywordStart;

// Calls visit(id, text) for each entry in order until it returns false.
using kx::ForEachKeywordEntry;

// Whether an entry has keyword `id` (never 0) and either `value` is 0 or `value` is positive
// and the leading integer of the entry's text.
bool KeywordDataHas(const uint8_t* data, size_t length, int id, int value);

// The text of the first entry of keyword `id`; nothing when there is none.
std::optional<std::string> KeywordDataValue(const uint8_t* data, size_t length, int id);

// The leading integer of a text (after blanks, with an optional sign); 0 when none.
long LeadingInteger(std::string_view text);

}  // namespace kx::clist
