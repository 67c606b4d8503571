// The progress dialog of the command-line host: a bar on the terminal with the count and the
// current client (the latest log line), the log lines above it, and Ctrl+C as the user's
// cancel. While the dialog lives, SIGINT only sets the cancel (a second Ctrl+C ends the
// program as usual); the previous handler comes back when the dialog is destroyed.
// One terminal dialog at a time owns Ctrl+C.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "suite/batch_progress.h"

namespace kx::host {

struct TerminalProgressOptions {
  // Receives the UTF-8 output; null: standard error.
  std::function<void(std::string_view)> write;
  // Redraws the bar in place (a terminal); otherwise writes lines only (a file or a pipe):
  // the title, the log, the status lines and the final count.
  bool interactive = true;
  // Columns of the terminal; 0: asked of the terminal, 80 when it does not say.
  int columns = 0;
  // The Windows-1252 title of a numbered string; null or an empty answer shows the number.
  std::function<std::string(int id)> title;
  // The bar is redrawn at most this often (a batch's first and last transaction always).
  std::chrono::milliseconds minRedraw{50};
};

class TerminalProgressDlg : public CBatchProgressDlg {
 public:
  // Options for standard error: interactive when it is a terminal.
  static TerminalProgressOptions ForStderr();

  explicit TerminalProgressDlg(TerminalProgressOptions options = ForStderr());
  ~TerminalProgressDlg() override;
  TerminalProgressDlg(const TerminalProgressDlg&) = delete;
  TerminalProgressDlg& operator=(const TerminalProgressDlg&) = delete;

  void CheckForMessages() override;
  bool GetCancelled() const override;
  void SetCancelled(bool cancelled) override;
  void Reset() override;
  void Init(int titleId, int count) override;
  void NextBatchTransaction() override;
  void InitAtomicProgressBar(int steps) override;
  void AdvanceAtomicProgressBar() override;
  void FillAtomicProgressBar() override;
  void PostToLog(std::string_view line) override;
  void TransactionStatusMessage(std::string_view text, int line = 1) override;
  void ClearStatusLines() override;

  // A message box's text (Windows-1252) on the terminal: written as a line, and not again when
  // the batch logs the same text next.
  void ShowMessage(std::string_view cp1252);
  // Writes a question (UTF-8) for an answer typed after it, on the bar's line, which it
  // clears; the bar comes back at the next step.
  void Ask(std::string_view utf8Question);

 private:
  std::string BarLine() const;
  void Draw(bool force);
  void EraseBar();
  void WriteLine(std::string_view cp1252);
  void Out(std::string_view utf8);
  void ArmInterrupt();

  TerminalProgressOptions opt_;
  std::string title_, current_;
  // The line last written as a status or as a log line, while nothing else came after it.
  std::string lastStatus_, lastLog_;
  int count_ = 0, done_ = 0, atomicSteps_ = 0, atomicDone_ = 0;
  bool cancelled_ = false;
  bool ownsInterrupt_ = false;
  bool barShown_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace kx::host
