// The return type and tax year a command names: --plan T1|T2|T3|T5013 and an optional
// --year (otherwise the practice's own).
#pragma once

#include <optional>
#include <string>

#include "clist/model/suite_context.h"

namespace kx::host {

class Args;

// Nothing, with `error`, when --plan is missing or not a return type, or --year is unusable.
std::optional<clist::SuiteSession> PlanAndYear(Args& args, std::string* error);

}  // namespace kx::host
