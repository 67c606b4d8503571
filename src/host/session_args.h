// The list session a command's words ask for: --plan, --year (otherwise the practice's own)
// and --lang.
#pragma once

#include <optional>
#include <string>

#include "clist/model/suite_context.h"
#include "host/args.h"

namespace kx::host {

// Nothing, with `error`, when --lang is not E or F (--year is checked by `args`).
std::optional<clist::SuiteSession> SessionOfArgs(Args& args, int plan, std::string* error);

// The same with --plan read too: nothing, with `error`, when --plan is missing or not a return
// type, or --year is unusable.
std::optional<clist::SuiteSession> PlanAndYear(Args& args, std::string* error);

}  // namespace kx::host
