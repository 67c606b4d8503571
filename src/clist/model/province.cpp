/*
 * Turns a province code into letters by indexing one of two tables, one for plan 1 and one for the
 * other plans.
 */
#include "province.h"

#include <iterator>

namespace kx::clist {

namespace {

// Index = code; entry 0 is no province.
constexpr const char* kT1Table[] = {"  ", "QC", "NL", "PE", "NS", "NB", "ON", "MB",
                                    "SK", "AB", "BC", "YT", "NT", "  ", "  ", "  ",
                                    "  ", "  ", "NU"};
// Two codes can share letters here: 3 and 4 both give NL, 6 and 7 both give NS.
constexpr const char* kOtherTable[] = {"  ", "  ", "QC", "NL", "NL", "PE", "NS", "NS", "NB",
                                       "ON", "MB", "SK", "AB", "BC", "YT", "NT", "NU"};

}  // namespace

std::string ProvinceLetters(int plan, int code) {
  if (plan == 1) {
    if (code >= 0 && code < int(std::size(kT1Table))) return kT1Table[code];
  } else if (code >= 0 && code < int(std::size(kOtherTable))) {
    return kOtherTable[code];
  }
  return "  ";
}

}  // namespace kx::clist
