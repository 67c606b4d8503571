// The keyword data exporter as the print batch reaches it (an option record whose output kind
// is 1 or more): kind and the name of the output.
#pragma once

#include <string>

#include "batch_action.h"

namespace kx::clist {

// Runs the export; false when it could not run.
bool RunKeywordExport(BatchRun& run, int kind, const std::string& name);

}  // namespace kx::clist
