// The progress dialog without a screen: it keeps everything a batch showed, in order, for tests
// and for runs without a user. A cancel can be scripted to arrive while the batch pumps
// messages after a given number of transactions.
#pragma once

#include <string>
#include <vector>

#include "../suite/batch_progress.h"

namespace kx {

class HeadlessProgressDlg : public CBatchProgressDlg {
 public:
  void CheckForMessages() override;
  bool GetCancelled() const override { return cancelled_; }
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

  // The user cancels at the first message pump once `transactions` transactions have started
  // (0: at the first pump). Negative: never (the default). Reset keeps the script.
  void CancelAfter(int transactions) { cancelAfter_ = transactions; }

  // Every call, one line each, in order: "Reset", "Init 1131 25", "Next 3", "Pump",
  // "Cancel", "Atomic 8", "AtomicStep 2", "AtomicFill", "Log <text>", "Status 1 <text>",
  // "ClearStatus".
  const std::vector<std::string>& Events() const { return events_; }
  const std::vector<std::string>& Log() const { return log_; }
  // Status line 1 or 2 as shown now.
  const std::string& StatusLine(int line) const { return status_[line == 2 ? 1 : 0]; }
  int TitleId() const { return titleId_; }
  int Count() const { return count_; }
  int Transactions() const { return done_; }
  int AtomicSteps() const { return atomicSteps_; }
  int AtomicDone() const { return atomicDone_; }
  int Pumps() const { return pumps_; }

 private:
  void Record(std::string event) { events_.push_back(std::move(event)); }

  std::vector<std::string> events_, log_;
  std::string status_[2];
  int titleId_ = 0, count_ = 0, done_ = 0, atomicSteps_ = 0, atomicDone_ = 0, pumps_ = 0;
  int cancelAfter_ = -1;
  bool cancelled_ = false;
};

}  // namespace kx
