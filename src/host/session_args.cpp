/*
 * Turns command words into a list session, stopping at the first unusable one with a message in
 * `error`.
 */
#include "host/session_args.h"

#include <cctype>
#include <cstdint>

#include "clist/model/plan.h"

namespace kx::host {

std::optional<clist::SuiteSession> SessionOfArgs(Args& args, int plan, std::string* error) {
  clist::SuiteSession session;
  session.plan = plan;
  if (auto year = args.GetInt("year", 1980, 2079)) session.year = int(*year);
  if (std::optional<std::string> lang = args.Get("lang")) {
    // A value that is not one character becomes 0 and fails the check below: "f" gives F, "fr" is
    // refused.
    const char c = lang->size() == 1 ? char(std::toupper(uint8_t((*lang)[0]))) : 0;
    if (c != 'E' && c != 'F') {
      *error = "--lang is E or F";
      return std::nullopt;
    }
    session.language = c;
  }
  return session;
}

std::optional<clist::SuiteSession> PlanAndYear(Args& args, std::string* error) {
  std::optional<int> plan = args.Has("plan") ? clist::ParsePlan(*args.Get("plan")) : std::nullopt;
  if (!plan) {
    *error = "--plan is T1, T2, T3 or T5013";
    return std::nullopt;
  }
  // Checked here because SessionOfArgs passes over an unusable year and keeps the session's
  // default.
  if (args.Has("year") && !args.GetInt("year", 1980, 2079)) {
    *error = args.error();
    return std::nullopt;
  }
  return SessionOfArgs(args, *plan, error);
}

}  // namespace kx::host
