// Three-letter month names, English and French (Windows-1252).
#pragma once

namespace kx::clist {

// "Jan".."Dec", or "jan", "fév", .. "déc" when `language` is 2, '2', 'F' or 'f'; three
// blanks for a month outside 1-12.
const char* MonthAbbreviation(int month, char language);

}  // namespace kx::clist
