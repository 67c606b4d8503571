#include "host/session_args.h"

#include <cctype>
#include <cstdint>

namespace kx::host {

std::optional<clist::SuiteSession> SessionOfArgs(Args& args, int plan, std::string* error) {
  clist::SuiteSession session;
  session.plan = plan;
  if (auto year = args.GetInt("year", 1980, 2079)) session.year = int(*year);
  if (args.Has("lang")) {
    const std::string l = *args.Get("lang");
    if (l != "E" && l != "F" && l != "e" && l != "f") {
      *error = "--lang is E or F";
      return std::nullopt;
    }
    session.language = char(std::toupper(uint8_t(l[0])));
  }
  return session;
}

}  // namespace kx::host
