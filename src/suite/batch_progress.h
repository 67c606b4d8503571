// CBatchProgressDlg: the progress of a long walk or a batch, as the user sees it (a count, the
// current client, log lines) and the user's cancel. Implementations: a headless one that
// records everything (tests), a terminal one, and the desktop window.
//
// A batch: Reset, Init(title, count), then per client NextBatchTransaction, PostToLog and
// CheckForMessages, stopping when GetCancelled; at the end TransactionStatusMessage. Texts are
// Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace kx {

class CBatchProgressDlg {
 public:
  virtual ~CBatchProgressDlg() = default;
  // Lets the user interface handle pending events (repaint, the cancel button, Ctrl+C).
  virtual void CheckForMessages() = 0;
  // The user asked to stop.
  virtual bool GetCancelled() const = 0;
  // Sets or clears the cancel (the user interface sets it; Reset clears it).
  virtual void SetCancelled(bool cancelled) = 0;

  // Starts over: no title, no count, empty log and status lines, not cancelled.
  virtual void Reset() = 0;
  // Begins a batch of `count` transactions (usually clients) under the numbered string
  // `titleId`.
  virtual void Init(int titleId, int count) = 0;
  // The next transaction begins: the count of transactions started goes up by one.
  virtual void NextBatchTransaction() = 0;

  // The finer bar for the steps of one transaction: `steps` steps, none done yet.
  virtual void InitAtomicProgressBar(int steps) = 0;
  // One more step done (never beyond the steps set).
  virtual void AdvanceAtomicProgressBar() = 0;
  // All steps done.
  virtual void FillAtomicProgressBar() = 0;

  // Appends a line to the log the user keeps after the batch.
  virtual void PostToLog(std::string_view line) = 0;
  // Shows a text in status line 1 or 2 (the closing message of a batch, a phase).
  virtual void TransactionStatusMessage(std::string_view text, int line = 1) = 0;
  virtual void ClearStatusLines() = 0;

  // What the owner keeps in the dialog: the object to tell when the batch finishes and the
  // window message to send it then (0: none).
  void SetBackpointer(void* owner) { backpointer_ = owner; }
  void* GetBackpointer() const { return backpointer_; }
  void SetWindowsMessageAtFinish(unsigned message) { finishMessage_ = message; }
  unsigned GetWindowsMessageAtFinish() const { return finishMessage_; }

 private:
  void* backpointer_ = nullptr;
  unsigned finishMessage_ = 0;
};

}  // namespace kx
