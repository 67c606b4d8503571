// The desktop host's progress dialog for a long walk or batch: a window-modal dialog over the
// main window with a bar of the transactions done and the latest line (the current client),
// shown only once the walk has lasted half a second. Its Cancel button is the user's cancel;
// events are handled whenever the walk pumps messages.
#pragma once

#include <QPointer>
#include <QProgressDialog>

#include <functional>
#include <memory>
#include <string>

#include "suite/batch_progress.h"

namespace kx::host {

class QtProgressDlg : public CBatchProgressDlg {
 public:
  // `title` gives the Windows-1252 text of a numbered string (empty: the number is shown).
  QtProgressDlg(QWidget* parent, std::function<std::string(int id)> title);
  ~QtProgressDlg() override;

  void CheckForMessages() override;
  bool GetCancelled() const override;
  void SetCancelled(bool cancelled) override { cancelled_ = cancelled; }
  void Reset() override;
  void Init(int titleId, int count) override;
  void NextBatchTransaction() override;
  void InitAtomicProgressBar(int) override {}
  void AdvanceAtomicProgressBar() override {}
  void FillAtomicProgressBar() override {}
  void PostToLog(std::string_view line) override;
  void TransactionStatusMessage(std::string_view text, int line = 1) override;
  void ClearStatusLines() override;

  QProgressDialog& Dialog() { return *dialog_; }

 private:
  std::function<std::string(int)> title_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool cancelled_ = false;
  int done_ = 0;
};

}  // namespace kx::host
