/*
 * Turns stored record texts into plain ones by cutting at marker bytes. CleanRecordText works on a
 * single text, PracticeKeyword on a run of keyword entries.
 */
#include "clist/exchange/practice_text.h"

#include "suite/client_records.h"

namespace kx::clist {

std::string CleanRecordText(std::string_view text) {
  const size_t cut = text.find("\xF1\x3F");
  if (cut != std::string_view::npos) text = text.substr(0, cut);
  if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xFB) text.remove_prefix(1);
  return std::string(text);
}

std::string PracticeKeyword(int code, const uint8_t* area, size_t length) {
  std::string value;
  ForEachKeywordEntry(area, length, [&](int id, std::string_view text) {
    if (id != code) return true;
    value = std::string(text.substr(0, 60));
    // Ends the walk, so a later entry with the same code is ignored.
    return false;
  });
  const size_t mark = value.find("\xF1  ");
  if (mark != std::string::npos) {
    const std::string rest = value.substr(mark + 3);
    const size_t blank = value.find(' ');
    // The mark ends in blanks, so `blank` is always found; one inside the mark means no earlier
    // blank, and nothing is kept.
    value = (blank < mark ? value.substr(0, blank) : std::string()) + rest;
  }
  return value;
}

}  // namespace kx::clist
