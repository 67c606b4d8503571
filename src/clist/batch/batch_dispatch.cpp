// The dispatch table: one line per command identifier the list acts on.
#include <cstdio>

#include "batch_action.h"
#include "batch_actions.h"
#include "batch_ctrl_rdr.h"
#include "clist/exchange/family_xml_batch.h"
#include "clist/model/cl_doc.h"
#include "clist/transfer/extract_batch.h"
#include "platform/live_objects.h"
#include "suite/batch_progress.h"
#include "suite/log_error.h"

namespace kx::clist {
namespace {

// Pairs a command identifier with the function that carries it out; several identifiers may share
// one action, which can still tell them apart by `run.command`.
struct BatchCommand {
  int command;
  BatchAction action;
};

// Keep each identifier unique: the lookup stops at the first match, so a second line for the same
// command would never be reached.
constexpr BatchCommand kBatchCommands[] = {
    {32802, MarkEfileCodesAction},
    {32805, Extract},  // extraction to transfer files
    {32920, PrintClientListAction},
    {32922, ChangeUserIdAction},
    {32928, ChangeStatusAction},
    {32929, ChangeStatusAction},
    {32934, BatchActionNotAvailable},  // online transactions
    {32935, BatchActionNotAvailable},
    {32936, BatchActionNotAvailable},
    {33280, FamilyXmlBatch},  // family records export
    {33413, PrintClientListAction},
    {33429, BatchActionNotAvailable},  // portal family upload
    {33438, BatchActionNotAvailable},  // portal client synchronisation
    {33439, BatchActionNotAvailable},
    {33440, BatchActionNotAvailable},  // portal audit events
    {33452, DeleteClientsAction},
    {33454, BatchDeleteClientsAction},
};

}  // namespace

// Scans the table from the top. An unknown command gives nullptr, which BatchProc turns into a
// plain false with no line in the dialog's log.
BatchAction FindBatchAction(int command) {
  for (const BatchCommand& c : kBatchCommands)
    if (c.command == command) return c.action;
  return nullptr;
}

// Looks the dialog up afresh by the id in the batch header; id 0 means the batch names none.
// Callers must expect null.
CBatchProgressDlg* BatchProgressOf(const CBatchCtrlRdr& reader) {
  uint32_t id = reader.GetBatchCtrl()->ProgressDlg();
  return id ? LiveObjects::Find<CBatchProgressDlg>(id) : nullptr;
}

bool BatchActionNotAvailable(BatchRun& run) {
  char lang = run.doc.Language();
  std::string format = ResourceString(kStrBatchNotAvailable, lang).value_or("%d");
  char line[256];
  // The resource text itself is the printf format, so it may hold one %d and no other conversion.
  // Lines over 255 characters are cut.
  std::snprintf(line, sizeof line, format.c_str(), run.command);
  LogError(line, kLogLevelWarning);
  if (run.progress) {
    run.progress->PostToLog(line);
    run.progress->TransactionStatusMessage(line);
  }
  return false;
}

}  // namespace kx::clist
