#include "host/session_args.h"

#include <cctype>
#include <cstdint>

namespace kx::host {

std::optional<clist::SuiteSession> SessionOfArgs(Args& args, int plan, std::string* error) {
  clist::SuiteSession session;
  session.plan = plan;
  if (auto year = args.GetInt("year", 1980, 2079)) session.year = int(*year);
  if (std::optional<std::string> lang = args.Get("lang")) {
    const char c = lang->size() == 1 ? char(std::toupper(uint8_t((*lang)[0]))) : 0;
    if (c != 'E' && c != 'F') {
      *error = "--lang is E or F";
      return std::nullopt;
    }
    session.language = c;
  }
  return session;
}

}  // namespace kx::host
