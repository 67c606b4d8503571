#include "host/terminal_progress.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kx::host {
namespace {

TerminalProgressOptions Captured(std::string* out, bool interactive) {
  TerminalProgressOptions o;
  o.write = [out](std::string_view s) { out->append(s); };
  o.interactive = interactive;
  o.columns = 60;
  o.minRedraw = std::chrono::milliseconds(0);
  o.title = [](int id) { return id == 1131 ? std::string("Changement d'\xE9tat") : ""; };
  return o;
}

void RunTwoClients(CBatchProgressDlg& dlg) {
  dlg.Init(1131, 2);
  dlg.NextBatchTransaction();
  dlg.PostToLog("client 17");
  dlg.NextBatchTransaction();
  dlg.PostToLog("client 18");
  dlg.TransactionStatusMessage("Termin\xE9");
}

TEST(TerminalProgressTest, InteractiveRunRedrawsTheBarWithCountAndClient) {
  std::string out;
  {
    TerminalProgressDlg dlg(Captured(&out, true));
    dlg.CheckForMessages();  // a walk that pumps messages before any batch shows nothing
    EXPECT_EQ(out, "");
    RunTwoClients(dlg);
  }
  auto bar = [](const std::string& rest) {
    return "\rChangement d'\xC3\xA9tat " + rest + "\x1b[K";
  };
  const std::string erase = "\r\x1b[K";  // the bar goes before a line is written
  std::string want = bar("[--------------------] 0/2") +  // Init
                     bar("[##########----------] 1/2") +  // first client
                     erase + "client 17\n" + bar("[##########----------] 1/2  client 17") +
                     bar("[####################] 2/2  client 17") +  // second client
                     erase + "client 18\n" + bar("[####################] 2/2  client 18") +
                     erase + "Termin\xC3\xA9\n" + bar("[####################] 2/2  client 18") +
                     "\n";  // the last bar stays on the screen
  EXPECT_EQ(out, want);
}

// A question asked during a batch takes the bar's line, not the end of the bar; the bar
// comes back below the answer at the next step.
TEST(TerminalProgressTest, AQuestionTakesTheBarsLine) {
  for (bool interactive : {true, false}) {
    std::string out;
    TerminalProgressDlg dlg(Captured(&out, interactive));
    dlg.Init(1131, 2);
    out.clear();
    dlg.Ask("#17  Roy? [m]: ");
    EXPECT_EQ(out, interactive ? "\r\x1b[K#17  Roy? [m]: " : "#17  Roy? [m]: ");
    out.clear();
    dlg.NextBatchTransaction();
    if (interactive) {
      EXPECT_EQ(out.rfind("\rChangement", 0), 0u) << out;
    }
  }
}

TEST(TerminalProgressTest, LinesOnlyWhenNotATerminal) {
  std::string out;
  TerminalProgressDlg dlg(Captured(&out, false));
  RunTwoClients(dlg);
  dlg.Init(58743, 0);  // a title without a string shows its number
  EXPECT_EQ(out,
            "Changement d'\xC3\xA9tat\nclient 17\nChangement d'\xC3\xA9tat: 2/2\nclient 18\n"
            "Termin\xC3\xA9\n#58743\n");
}

// A batch's closing line is set as the status and posted to the log, in either order: the
// terminal shows it once. Log lines that repeat are each shown.
TEST(TerminalProgressTest, ClosingLineGivenAsStatusAndLogIsWrittenOnce) {
  for (bool statusFirst : {true, false}) {
    SCOPED_TRACE(statusFirst);
    std::string out;
    TerminalProgressDlg dlg(Captured(&out, false));
    dlg.Init(1131, 1);
    dlg.PostToLog("client 17");
    dlg.PostToLog("client 17");
    if (statusFirst) dlg.TransactionStatusMessage("Termin\xE9");
    dlg.PostToLog("Termin\xE9");
    if (!statusFirst) dlg.TransactionStatusMessage("Termin\xE9");
    EXPECT_EQ(out, "Changement d'\xC3\xA9tat\nclient 17\nclient 17\nTermin\xC3\xA9\n");
  }
}

// A failure shown as a message box and then logged by the batch reads once on the terminal.
TEST(TerminalProgressTest, AMessageTheBatchAlsoLogsIsWrittenOnce) {
  std::string out;
  TerminalProgressDlg dlg(Captured(&out, false));
  dlg.Init(1131, 1);
  dlg.ShowMessage("The file cannot be created.");
  dlg.PostToLog("The file cannot be created.");
  dlg.PostToLog("Failed.");
  dlg.ShowMessage("Again");
  dlg.PostToLog("Other");
  dlg.PostToLog("Again");
  EXPECT_EQ(out, "Changement d'\xC3\xA9tat\nThe file cannot be created.\nFailed.\nAgain\nOther\nAgain\n");
}

TEST(TerminalProgressTest, LongLinesAreCutToTheTerminalWidth) {
  std::string out;
  auto o = Captured(&out, true);
  o.columns = 30;
  TerminalProgressDlg dlg(o);
  dlg.Init(7, 3);
  dlg.InitAtomicProgressBar(4);
  dlg.AdvanceAtomicProgressBar();
  size_t start = out.rfind('\r') + 1;
  size_t end = out.find('\x1b', start);
  EXPECT_EQ(out.substr(start, end - start), "#7 [--------------------] 0/3");
  EXPECT_EQ(end - start, 29u);
}

TEST(TerminalProgressTest, CtrlCCancelsAndTheHandlerIsRestoredAfterwards) {
  static volatile std::sig_atomic_t outer = 0;
  auto previous = std::signal(SIGINT, [](int) { outer = 1; });
  std::string out;
  {
    TerminalProgressDlg dlg(Captured(&out, true));
    dlg.Init(1131, 10);
    EXPECT_FALSE(dlg.GetCancelled());
    std::raise(SIGINT);
    EXPECT_TRUE(dlg.GetCancelled());
    EXPECT_EQ(outer, 0);
    dlg.Reset();  // a new batch listens again
    EXPECT_FALSE(dlg.GetCancelled());
    std::raise(SIGINT);
    EXPECT_TRUE(dlg.GetCancelled());
    dlg.SetCancelled(false);
    EXPECT_FALSE(dlg.GetCancelled());
    dlg.SetCancelled(true);
    EXPECT_TRUE(dlg.GetCancelled());
  }
  std::raise(SIGINT);
  EXPECT_EQ(outer, 1);
  std::signal(SIGINT, previous);
}

TEST(TerminalProgressTest, OnlyTheFirstOfTwoLiveDialogsOwnsCtrlC) {
  std::string out;
  TerminalProgressDlg first(Captured(&out, false));
  {
    TerminalProgressDlg second(Captured(&out, false));
    std::raise(SIGINT);
    EXPECT_FALSE(second.GetCancelled());
    EXPECT_TRUE(first.GetCancelled());
  }
  first.Reset();
  std::raise(SIGINT);  // still the first dialog's after the second is gone
  EXPECT_TRUE(first.GetCancelled());
}

}  // namespace
}  // namespace kx::host
