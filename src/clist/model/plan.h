// Return types ("plans") as the list names them: 1 T1, 2 T2, 3 T3, 4 T5013.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kx::clist {

// The number written in file names and settings keys: 1, 2, 3 or 5013.
int PlanNumber(int plan);
// "T1", "T2", "T3" or "T5013".
std::string PlanName(int plan);
// The plan of "T1".."T5013" (any letter case; "5013" and "1".."3" too); nothing when unknown.
std::optional<int> ParsePlan(std::string_view text);

}  // namespace kx::clist
