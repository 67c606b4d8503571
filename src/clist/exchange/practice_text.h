// The texts the practice-management export takes from a client's records and summaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx::clist {

// A record or summary text made ready: cut at the first bytes 0xF1 0x3F, then a first byte
// 0xFB dropped.
std::string CleanRecordText(std::string_view text);

// The text of the first keyword entry with `code` in a run of entries (at most 60 characters),
// with its alternative form taken: at the first 0xF1 followed by two blanks, what follows them
// replaces everything from the text's first blank (or the whole text when the 0xF1 comes
// first). Empty when the run has no such entry.
std::string PracticeKeyword(int code, const uint8_t* area, size_t length);

}  // namespace kx::clist
