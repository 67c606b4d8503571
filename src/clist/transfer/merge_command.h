// The merge command (CClDoc::OnMerge): a file chosen, recognised by its kind and merged by the
// list itself (a transfer file) or handed to the suite's conversions.
#pragma once

#include <string>

#include "clist/transfer/xfer_merge.h"
#include "clist/transfer/xfer_source.h"

namespace kx {
class CBatchProgressDlg;
}

namespace kx::clist {

class CClDoc;

struct MergeFileResult {
  XferSource kind = XferSource::kOther;
  int openCode = 0;     // not 0: the file is not one to merge (its message: XferCodeString)
  bool ran = false;     // a merge or a conversion ran (the list is then refreshed)
  MergeResult merge;    // of a transfer file
  int converted = 0;    // a conversion's result (0 success)
};

// Merges one file into the document's clients: OnMerge after its file dialog. Asks the merge
// question through the transfer presenters; `progress` may be null.
MergeFileResult MergeFile(CClDoc& doc, const std::string& path, CBatchProgressDlg* progress);

}  // namespace kx::clist
