// The delete batches (33452 DeleteClients, 33454 BatchDeleteClients): the host deletes each
// client (message 32791) while its own confirmation is suppressed through a profile key.
#include <cstdio>

#include "batch_action.h"
#include "batch_actions.h"
#include "batch_ctrl_rdr.h"
#include "clist/model/cl_doc.h"
#include "platform/host_app.h"
#include "platform/profile.h"
#include "suite/batch_progress.h"

namespace kx::clist {
namespace {

constexpr const char* kSection = "Client list";

// Shared by both delete commands, which differ only in the profile key. The result is that of the
// walk; a client the host fails to delete is logged and does not change it.
bool RunDeletes(CClDoc& doc, CBatchCtrlRdr& reader, const char* profileKey) {
  BatchRun run{doc, reader, BatchProgressOf(reader), reader.GetBatchCtrl()->Command()};
  if (!run.progress) return false;
  run.progress->Reset();
  run.progress->Init(1131, reader.GetBatchCtrl()->Count());
  Profile* profile = doc.App() ? doc.App()->profile : nullptr;
  // Set before the first delete message, so that the host finds the key at 1 when it handles it.
  if (profile) profile->SetInt(kSection, profileKey, 1);
  bool done = ForEachBatchClient(run, [&](const BatchClient& e) {
    // Only a reply of exactly 1 counts as deleted.
    const bool deleted = doc.SendToHost(kMsgDeleteClient, 0, LParam(e.client)) == 1;
    char line[256];
    std::snprintf(line, sizeof line, BatchText(run, kStrDeletingClient).c_str(), int(e.client),
                  BatchText(run, deleted ? kStrDeleteSucceeded : kStrDeleteFailed).c_str());
    BatchLog(run, line);
    if (!deleted) BatchLogIfHeldByAnother(run);
  });
  // Marks are cleared and the view refreshed even when the walk did not finish, as some clients
  // may already be gone.
  doc.ClearMarks();
  doc.OnViewRefresh();
  // Reached after a stopped walk too, so the suppression does not outlast the batch.
  if (profile) profile->SetInt(kSection, profileKey, 0);
  return done;
}

}  // namespace

bool CClDoc::BatchDeleteClients(CBatchCtrlRdr* reader) {
  return reader && RunDeletes(*this, *reader, "SuppressConfirmDelete");
}

bool CClDoc::DeleteClients(CBatchCtrlRdr* reader) {
  return reader && RunDeletes(*this, *reader, "SuppressConfirm_BM");
}

bool DeleteClientsAction(BatchRun& run) { return run.doc.DeleteClients(&run.reader); }
bool BatchDeleteClientsAction(BatchRun& run) { return run.doc.BatchDeleteClients(&run.reader); }

}  // namespace kx::clist
