/*
 * Forwards a keyword export to the document, lending it the batch's reader.
 */
#include "keyword_export_hook.h"

#include "clist/model/cl_doc.h"

namespace kx::clist {

bool RunKeywordExport(BatchRun& run, int kind, const std::string& name) {
  return run.doc.Exporter(&run.reader, kind, name.c_str());
}

}  // namespace kx::clist
