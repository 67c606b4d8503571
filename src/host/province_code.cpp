/*
 * Finds a province's code by searching the plan's table for its letters.
 */
#include "host/province_code.h"

#include <cctype>
#include <string>

#include "clist/model/province.h"

namespace kx::host {

int ProvinceCodeOf(int plan, std::string_view letters) {
  if (letters.size() != 2) return 0;
  std::string upper;
  for (char c : letters) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
    upper.push_back(char(std::toupper(static_cast<unsigned char>(c))));
  }
  // Ascending order makes the lowest code win when two share their letters.
  for (int code = 1; code < 64; ++code)
    if (clist::ProvinceLetters(plan, code) == upper) return code;
  return 0;
}

}  // namespace kx::host
