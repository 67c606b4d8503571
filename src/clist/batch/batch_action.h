// The batch actions of the list: each is one function run for the command identifier of a
// batch control file's header. CClDoc::BatchProc looks the command up in the dispatch table
// (batch_dispatch.cpp) and hands the action the document and the file's reader.
#pragma once

#include <functional>
#include <string>

#include "clist/common/resource_strings.h"

namespace kx {
class CBatchProgressDlg;
}

namespace kx::clist {

class CClDoc;
class CBatchCtrlRdr;

// What an action works with.
struct BatchRun {
  CClDoc& doc;
  CBatchCtrlRdr& reader;
  CBatchProgressDlg* progress;  // the dialog the header names; null for none
  int command;                  // the header's command identifier
};

// Runs the batch; its result is BatchProc's.
using BatchAction = bool (*)(BatchRun& run);

// The action of a command; null when the list does nothing for it.
BatchAction FindBatchAction(int command);

// The action of commands this installation does not carry out: one line in the log (and in
// the progress dialog when there is one) saying so; false.
bool BatchActionNotAvailable(BatchRun& run);

// One entry of the batch as an action sees it.
struct BatchClient {
  long fileId = 0;
  long client = 0;
  char code = 0;
  char text[100] = {};
};

// Walks the entries from the first: before each, lets the dialog pump its messages and stops
// when the user has cancelled, then counts the transaction and hands the entry to `visit`.
// False when the walk was cancelled.
bool ForEachBatchClient(BatchRun& run, const std::function<void(const BatchClient&)>& visit);

// Numbered string `id` in the document's language, formatted with one number or one text.
std::string BatchText(const BatchRun& run, int id);
std::string BatchText(const BatchRun& run, int id, long value);
std::string BatchText(const BatchRun& run, int id, const std::string& value);
// A line in the dialog's log (nothing without a dialog).
void BatchLog(const BatchRun& run, const std::string& line);
// When the last change of the document's database failed because another program held it,
// a line in the log saying so and naming the file; true then.
bool BatchLogIfHeldByAnother(const BatchRun& run);
// The closing message: the dialog's status line and its log.
void BatchFinish(const BatchRun& run, const std::string& line);

// The live progress dialog a header names by its registry id; null for 0 or an id that names
// no dialog of this process.
CBatchProgressDlg* BatchProgressOf(const CBatchCtrlRdr& reader);

}  // namespace kx::clist
