#include "keyword_export_hook.h"

namespace kx::clist {

// The keyword data exporter is not part of this installation.
bool RunKeywordExport(BatchRun& run, int, const std::string&) {
  return BatchActionNotAvailable(run);
}

}  // namespace kx::clist
