// The suite's version and today's date as the suite prints it.
#pragma once

#include <string>

namespace kx {

// The suite's version times 100 (so 1.00 is 100). `text`, when given, receives "1.00"; every
// return type and year has the suite's version.
int GetKXVersion(int plan, int year, std::string* text, bool longForm);
// Today's local date (from the suite's clock) as "yyyy-mm-dd", the same in both languages.
std::string szCurrentDateKX();

}  // namespace kx
