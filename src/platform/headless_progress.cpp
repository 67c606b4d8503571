/*
 * Holds a batch's counters, log and status lines in memory and adds an event line for each change,
 * so tests can check both the final state and the order of calls.
 */
#include "headless_progress.h"

namespace kx {

void HeadlessProgressDlg::CheckForMessages() {
  ++pumps_;
  Record("Pump");
  // The cancel comes after "Pump" in the events. With cancelAfter_ 3, pumps at 0, 1 and 2
  // transactions pass and the one at 3 cancels.
  if (!cancelled_ && cancelAfter_ >= 0 && done_ >= cancelAfter_) SetCancelled(true);
}

void HeadlessProgressDlg::SetCancelled(bool cancelled) {
  if (cancelled == cancelled_) return;
  cancelled_ = cancelled;
  Record(cancelled ? "Cancel" : "Uncancel");
}

void HeadlessProgressDlg::Reset() {
  // The events, the pump count and the cancel script are left alone, so events run on across
  // batches.
  titleId_ = count_ = done_ = atomicSteps_ = atomicDone_ = 0;
  log_.clear();
  status_[0].clear();
  status_[1].clear();
  // Set directly, so no "Uncancel" is recorded.
  cancelled_ = false;
  Record("Reset");
}

void HeadlessProgressDlg::Init(int titleId, int count) {
  titleId_ = titleId;
  count_ = count < 0 ? 0 : count;
  done_ = 0;
  Record("Init " + std::to_string(titleId) + " " + std::to_string(count_));
}

void HeadlessProgressDlg::NextBatchTransaction() {
  ++done_;
  Record("Next " + std::to_string(done_));
}

void HeadlessProgressDlg::InitAtomicProgressBar(int steps) {
  atomicSteps_ = steps < 0 ? 0 : steps;
  atomicDone_ = 0;
  Record("Atomic " + std::to_string(atomicSteps_));
}

void HeadlessProgressDlg::AdvanceAtomicProgressBar() {
  if (atomicDone_ < atomicSteps_) ++atomicDone_;
  Record("AtomicStep " + std::to_string(atomicDone_));
}

void HeadlessProgressDlg::FillAtomicProgressBar() {
  atomicDone_ = atomicSteps_;
  Record("AtomicFill");
}

void HeadlessProgressDlg::PostToLog(std::string_view line) {
  log_.emplace_back(line);
  Record("Log " + std::string(line));
}

void HeadlessProgressDlg::TransactionStatusMessage(std::string_view text, int line) {
  int n = line == 2 ? 2 : 1;
  status_[n - 1] = std::string(text);
  Record("Status " + std::to_string(n) + " " + std::string(text));
}

void HeadlessProgressDlg::ClearStatusLines() {
  status_[0].clear();
  status_[1].clear();
  Record("ClearStatus");
}

}  // namespace kx
