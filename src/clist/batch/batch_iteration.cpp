/*
 * Steps through a batch one client or one family at a time for callers that keep only the last
 * file id. Each call first lets the dialog handle its messages and checks for a cancel, then reads
 * from the reader, and on success counts and logs the entry. The place in the batch is held by the
 * reader, so calls on one reader must not be interleaved between two walks.
 */
#include "batch_iteration.h"

#include <cstdio>

#include "batch_action.h"
#include "batch_ctrl_rdr.h"
#include "clist/model/cl_doc.h"
#include "clist/model/clist_module.h"
#include "suite/batch_progress.h"

namespace kx::clist {
namespace {

constexpr int kDelivered = 0, kEnd = 1, kCancelled = -1;

// Reads the next entry (the first when `first`); false at the end.
bool ReadEntry(CBatchCtrlRdr& reader, bool first, long* fileId, long* client) {
  char code = 0;
  return first ? reader.GetFirstClient(fileId, client, &code)
               : reader.GetNextClient(fileId, client, &code);
}

// A batch without a dialog is still delivered, just not counted or logged.
int Deliver(CBatchCtrlRdr& reader, long client) {
  CBatchProgressDlg* progress = BatchProgressOf(reader);
  if (!progress) return kDelivered;
  progress->NextBatchTransaction();
  const char lang = ClistDll().document ? ClistDll().document->Language() : 'E';
  char line[128];
  std::snprintf(line, sizeof line, ResourceString(58811, lang).value_or("%d").c_str(), int(client));
  progress->PostToLog(line);
  return kDelivered;
}

bool Cancelled(CBatchCtrlRdr& reader) {
  CBatchProgressDlg* progress = BatchProgressOf(reader);
  if (!progress) return false;
  progress->CheckForMessages();
  return progress->GetCancelled();
}

}  // namespace

int NextBatchClient(CBatchCtrlRdr* reader, int* fileId, int* clientId) {
  if (!reader || !fileId || !clientId) return kEnd;
  if (Cancelled(*reader)) return kCancelled;
  long f = 0, c = 0;
  // The caller's ids are written only after this test, so at the end they keep the last delivered
  // entry.
  if (!ReadEntry(*reader, *fileId == 0, &f, &c) || f == 0) return kEnd;
  *fileId = int(f);
  *clientId = int(c);
  return Deliver(*reader, c);
}

int NextBatchFile(CBatchCtrlRdr* reader, int* fileId) {
  if (!reader || !fileId) return kEnd;
  if (Cancelled(*reader)) return kCancelled;
  // For file ids 7, 7, 9 a call given 7 passes over the second 7 and delivers 9. Only neighbouring
  // entries are compared, so a family that returns later is delivered again.
  const long previous = *fileId;
  long f = 0, c = 0;
  bool ok = ReadEntry(*reader, previous == 0, &f, &c);
  while (ok && f != 0 && f == previous) ok = ReadEntry(*reader, false, &f, &c);
  if (!ok || f == 0) return kEnd;
  *fileId = int(f);
  return Deliver(*reader, c);
}

}  // namespace kx::clist
