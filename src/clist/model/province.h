// Two-letter province abbreviations of the list, by the province codes of each plan.
#pragma once

#include <string>

namespace kx::clist {

// The 2 letters of a province code of `plan` (1 T1, 2 T2, 3 T3, 4 T5013); two blanks for code 0,
// for the unused codes and for codes beyond the table.
std::string ProvinceLetters(int plan, int code);

}  // namespace kx::clist
