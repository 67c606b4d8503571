// Province codes from their two letters, in the code table of a plan (the T1 table differs from
// the one of T2, T3 and T5013).
#pragma once

#include <string_view>

namespace kx::host {

// The code of two letters (any letter case) in the table of `plan`; where two codes share the
// letters, the first. 0 when the letters name no province.
int ProvinceCodeOf(int plan, std::string_view letters);

}  // namespace kx::host
