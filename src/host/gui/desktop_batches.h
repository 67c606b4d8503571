// The desktop's batch actions on the marked clients of the list, or the highlighted client
// when none is marked: each is a batch control file written from the marks and run through
// the list's BatchProc with the window's batch dialog (its bar, status lines, the log as it
// grows and a Cancel that stops at the next client). The clients changed are repainted as the host hears
// of them (message 32790).
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/batch_request.h"

namespace kx {
class MessageBox;
class Printer;
}  // namespace kx

namespace kx::host {

class ListSession;

// What a batch showed: its closing status line and its log lines (UTF-8).
struct BatchOutcome {
  std::string finished;
  std::vector<std::string> log;
};

struct DesktopBatchContext {
  QWidget* parent = nullptr;
  ListSession* session = nullptr;
  MessageBox* boxes = nullptr;
  char language = 'E';
};

// The clients a batch runs on: the marked ones, else the highlighted one.
std::vector<int32_t> BatchClients(ListSession& session);

// Runs `request` (its clients filled from the marks) with the dialog; false when there was no
// client, the file could not be written or the action did not run to its end. What the
// batch showed goes to `finished`.
bool RunDesktopBatch(const DesktopBatchContext& context, BatchRequest request,
                     BatchOutcome* finished);

// The status change of index `index` of command 32928 or 32929, for both returns.
bool RunStatusChange(const DesktopBatchContext& context, int command, int index,
                     BatchOutcome* finished);
// Asks the new preparer's id (a pattern: "?" keeps a character, "*" the rest) and runs 32922.
bool RunPreparerChange(const DesktopBatchContext& context, BatchOutcome* finished);
// Marks both returns for e-filing (32802).
bool RunEfileMark(const DesktopBatchContext& context, BatchOutcome* finished);
// Asks once for the whole batch, then has each client deleted (33454).
bool RunDeletion(const DesktopBatchContext& context, BatchOutcome* finished);
// Prints the list of the clients (32920) through the print dialog, or shows it in the print
// preview first.
bool RunPrint(const DesktopBatchContext& context, bool preview, BatchOutcome* finished);

}  // namespace kx::host
