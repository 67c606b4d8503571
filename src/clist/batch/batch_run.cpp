// What the batch actions share: the walk of the entries with the dialog, and their texts.
#include <cstdio>

#include "batch_action.h"
#include "batch_ctrl_rdr.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "suite/client_db.h"
#include "suite/batch_progress.h"

namespace kx::clist {

// The same entry object is refilled for each visit, so a visitor must copy whatever it wants to
// keep. A cancel is noticed before the visit, and the entry just read is then neither counted nor
// visited.
bool ForEachBatchClient(BatchRun& run, const std::function<void(const BatchClient&)>& visit) {
  BatchClient e;
  for (bool ok = run.reader.GetFirstClient(&e.fileId, &e.client, &e.code, e.text, sizeof e.text);
       ok; ok = run.reader.GetNextClient(&e.fileId, &e.client, &e.code, e.text, sizeof e.text)) {
    if (run.progress) {
      run.progress->CheckForMessages();
      if (run.progress->GetCancelled()) return false;
      run.progress->NextBatchTransaction();
    }
    visit(e);
  }
  // Catches a cancel made during the last visit; without a dialog a walk that reaches the end is
  // always true.
  return !(run.progress && run.progress->GetCancelled());
}

std::string BatchText(const BatchRun& run, int id) {
  return ResourceString(id, run.doc.Language()).value_or("");
}

// The resource must hold a single %d, which is why the value is narrowed to int. A missing
// resource gives an empty line.
std::string BatchText(const BatchRun& run, int id, long value) {
  char out[512];
  std::snprintf(out, sizeof out, BatchText(run, id).c_str(), int(value));
  return out;
}

// Same rule with a single %s; the result is cut at 1023 characters.
std::string BatchText(const BatchRun& run, int id, const std::string& value) {
  char out[1024];
  std::snprintf(out, sizeof out, BatchText(run, id).c_str(), value.c_str());
  return out;
}

void BatchLog(const BatchRun& run, const std::string& line) {
  if (run.progress) run.progress->PostToLog(line);
}

// True tells the action that another holder has the client database, with the reason already
// logged.
bool BatchLogIfHeldByAnother(const BatchRun& run) {
  ListObjects* o = run.doc.Objects();
  if (!o || !o->db || !o->db->HeldByAnother()) return false;
  BatchLog(run, ClientsHeldByAnotherText(o->db->Path(), run.doc.Language()));
  return true;
}

void BatchFinish(const BatchRun& run, const std::string& line) {
  if (!run.progress) return;
  run.progress->TransactionStatusMessage(line);
  run.progress->PostToLog(line);
}

}  // namespace kx::clist
