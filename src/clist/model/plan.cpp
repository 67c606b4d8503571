/*
 * Converts between plan codes and return names; only code 4 differs from its number, 5013.
 */
#include "plan.h"

#include <cctype>

namespace kx::clist {

int PlanNumber(int plan) { return plan == 4 ? 5013 : plan; }

std::string PlanName(int plan) { return "T" + std::to_string(PlanNumber(plan)); }

std::optional<int> ParsePlan(std::string_view text) {
  // One leading T is dropped and the rest must match whole, so "T4" gives nothing.
  if (!text.empty() && (text[0] == 'T' || text[0] == 't')) text.remove_prefix(1);
  if (text == "1") return 1;
  if (text == "2") return 2;
  if (text == "3") return 3;
  if (text == "5013") return 4;
  return std::nullopt;
}

}  // namespace kx::clist
