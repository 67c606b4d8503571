// The status change batches (32928, 32929): one action code applied to every client.
#include "batch_actions.h"
#include "batch_ctrl_rdr.h"
#include "clist/model/cl_doc.h"
#include "status_action.h"
#include "suite/batch_progress.h"

namespace kx::clist {

// Works out one code from the header, then applies it to each client that ForEachBatchClient
// visits. The loop's result picks the closing text and is returned.
bool ChangeStatusAction(BatchRun& run) {
  const _tag_BatchCtrl_t& h = *run.reader.GetBatchCtrl();
  if (run.progress) run.progress->Init(58745, h.Count());
  // Only the low byte counts: 0x101 sets the flag, 0x100 does not.
  const bool printQueueFlag = (h.Reserve(2) & 0xFF) != 0;
  const unsigned code = StatusBatchCode(run.command, h.Reserve(1), printQueueFlag);
  const int selection = h.Reserve(0);
  bool done = ForEachBatchClient(run, [&](const BatchClient& e) {
    // Logged before the change, so that a message about a held client follows that client's line.
    BatchLog(run, BatchText(run, 58748, e.client));
    if (run.doc.ChangeClientStatusEx(int32_t(e.fileId), int32_t(e.client), code, selection,
                                     printQueueFlag) != 0)
      BatchLogIfHeldByAnother(run);
  });
  BatchFinish(run, BatchText(run, done ? 58746 : 58747));
  return done;
}

}  // namespace kx::clist
