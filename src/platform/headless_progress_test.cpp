/*
 * Runs a small batch loop against the dialog and compares the recorded events, counters and status
 * lines. The loop sees only the base class, as a real batch would, while the tests script the
 * cancel and read the records through the headless class.
 */
#include "headless_progress.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// A batch as the actions run it: one transaction, log line and pump per client, stopping at
// the user's cancel.
int RunBatch(CBatchProgressDlg& dlg, int clients) {
  dlg.Reset();
  dlg.Init(1131, clients);
  int done = 0;
  for (int c = 1; c <= clients; ++c) {
    // The pump comes before the check because a scripted cancel arrives inside it; the client at
    // hand is then not started.
    dlg.CheckForMessages();
    if (dlg.GetCancelled()) break;
    dlg.NextBatchTransaction();
    dlg.PostToLog("client " + std::to_string(c));
    ++done;
  }
  dlg.TransactionStatusMessage(dlg.GetCancelled() ? "Cancelled" : "Done");
  return done;
}

TEST(HeadlessProgressTest, RecordsEveryCallInOrder) {
  HeadlessProgressDlg dlg;
  EXPECT_EQ(RunBatch(dlg, 2), 2);
  dlg.InitAtomicProgressBar(2);
  dlg.AdvanceAtomicProgressBar();
  dlg.AdvanceAtomicProgressBar();
  dlg.AdvanceAtomicProgressBar();  // stays at the last step
  dlg.FillAtomicProgressBar();
  dlg.TransactionStatusMessage("second line", 2);
  dlg.ClearStatusLines();
  std::vector<std::string> want = {
      "Reset",      "Init 1131 2",  "Pump",         "Next 1",     "Log client 1",
      "Pump",       "Next 2",       "Log client 2", "Status 1 Done", "Atomic 2",
      "AtomicStep 1", "AtomicStep 2", "AtomicStep 2", "AtomicFill", "Status 2 second line",
      "ClearStatus"};
  EXPECT_EQ(dlg.Events(), want);
  EXPECT_EQ(dlg.Log(), (std::vector<std::string>{"client 1", "client 2"}));
  EXPECT_EQ(dlg.TitleId(), 1131);
  EXPECT_EQ(dlg.Count(), 2);
  EXPECT_EQ(dlg.Transactions(), 2);
  EXPECT_EQ(dlg.AtomicDone(), 2);
  // The status is empty now, though "Status 1 Done" stays among the events.
  EXPECT_EQ(dlg.StatusLine(1), "");
}

TEST(HeadlessProgressTest, ScriptedCancelStopsTheBatchAtThePump) {
  struct Case {
    // With 3 of 5, the pumps before clients 1 to 3 see 0, 1 and 2 transactions; the fourth sees 3
    // and cancels, leaving three done. A cancel after 9 is never reached with 5 clients.
    int cancelAfter, clients, done;
  } cases[] = {{-1, 5, 5}, {0, 5, 0}, {3, 5, 3}, {9, 5, 5}};
  for (const Case& c : cases) {
    HeadlessProgressDlg dlg;
    dlg.CancelAfter(c.cancelAfter);
    EXPECT_EQ(RunBatch(dlg, c.clients), c.done) << "cancel after " << c.cancelAfter;
    EXPECT_EQ(dlg.GetCancelled(), c.done < c.clients);
    EXPECT_EQ(dlg.StatusLine(1), c.done < c.clients ? "Cancelled" : "Done");
    EXPECT_EQ(int(dlg.Log().size()), c.done);
  }
}

TEST(HeadlessProgressTest, ResetClearsTheCancelAndTheLogButKeepsTheOwnerFields) {
  HeadlessProgressDlg dlg;
  int owner = 0;
  dlg.SetBackpointer(&owner);
  dlg.SetWindowsMessageAtFinish(0x8016);
  dlg.PostToLog("x");
  dlg.TransactionStatusMessage("y", 2);
  dlg.SetCancelled(true);
  dlg.Reset();
  EXPECT_FALSE(dlg.GetCancelled());
  EXPECT_TRUE(dlg.Log().empty());
  EXPECT_EQ(dlg.StatusLine(2), "");
  EXPECT_EQ(dlg.GetBackpointer(), &owner);
  EXPECT_EQ(dlg.GetWindowsMessageAtFinish(), 0x8016u);
  // Events from before the reset survive it, and the two owner setters add none.
  EXPECT_EQ(dlg.Events(),
            (std::vector<std::string>{"Log x", "Status 2 y", "Cancel", "Reset"}));
}

}  // namespace
}  // namespace kx
