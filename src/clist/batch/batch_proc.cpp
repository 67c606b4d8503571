// CClDoc::BatchProc: a batch control file handed to its action.
#include "batch_action.h"
#include "batch_ctrl_rdr.h"
#include "clist/model/cl_doc.h"
#include "suite/batch_progress.h"
#include "suite/log_error.h"

namespace kx::clist {

bool CClDoc::BatchProc(int handle) {
  CBatchCtrlRdr reader;
  int error = 0;
  if (!reader.Init(handle, &error)) {
    LogError("batch control file refused: " +
                 std::string(error == kBatchErrMarker ? "it does not start with the batch marker"
                             : error == kBatchErrDamaged ? "its header is damaged"
                                                         : "it cannot be read"),
             kLogLevelError);
    return false;
  }
  // A file whose option chain cannot be read whole is refused before any client is touched.
  if (!reader.OptionChainIntact()) {
    LogError("batch control file refused: its option blocks are damaged", kLogLevelError);
    return false;
  }
  CBatchProgressDlg* progress = BatchProgressOf(reader);
  if (progress) {
    progress->CheckForMessages();
    if (progress->GetCancelled()) return false;
  }
  const int command = reader.GetBatchCtrl()->Command();
  BatchAction action = FindBatchAction(command);
  if (!action) return false;
  BatchRun run{*this, reader, progress, command};
  return action(run);
}

}  // namespace kx::clist
