#include "host/session_args.h"

#include "clist/model/plan.h"
#include "host/args.h"

namespace kx::host {

std::optional<clist::SuiteSession> PlanAndYear(Args& args, std::string* error) {
  std::optional<int> plan = args.Has("plan") ? clist::ParsePlan(*args.Get("plan")) : std::nullopt;
  if (!plan) {
    *error = "--plan is T1, T2, T3 or T5013";
    return std::nullopt;
  }
  clist::SuiteSession session;
  session.plan = *plan;
  if (args.Has("year")) {
    auto y = args.GetInt("year", 1900, 2999);
    if (!y) {
      *error = args.error();
      return std::nullopt;
    }
    session.year = int(*y);
  }
  return session;
}

}  // namespace kx::host
