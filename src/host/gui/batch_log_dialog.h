// The desktop host's dialog for a batch on clients: a window-modal dialog over the main window
// with the bar of the clients done, two status lines, the batch's log as it grows (one line
// per PostToLog) and a Cancel button that stops the batch at the next client. Events are
// handled whenever the batch pumps messages.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

#include "suite/batch_progress.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kx::host {

class QtBatchLogDlg : public CBatchProgressDlg {
 public:
  // `title` gives the Windows-1252 text of a numbered string (empty: the number is shown).
  QtBatchLogDlg(QWidget* parent, std::function<std::string(int id)> title);
  ~QtBatchLogDlg() override;
  QtBatchLogDlg(const QtBatchLogDlg&) = delete;
  QtBatchLogDlg& operator=(const QtBatchLogDlg&) = delete;

  void CheckForMessages() override;
  bool GetCancelled() const override { return cancelled_; }
  void SetCancelled(bool cancelled) override;
  void Reset() override;
  void Init(int titleId, int count) override;
  void NextBatchTransaction() override;
  void InitAtomicProgressBar(int) override {}
  void AdvanceAtomicProgressBar() override {}
  void FillAtomicProgressBar() override {}
  void PostToLog(std::string_view line) override;
  void TransactionStatusMessage(std::string_view text, int line = 1) override;
  void ClearStatusLines() override;

  // The widgets, for the window and its tests. The dialog's object name is "batchProgress".
  QDialog& Dialog() { return *dialog_; }
  QProgressBar& Bar() { return *bar_; }
  QLabel& StatusLine(int line) { return line == 2 ? *status2_ : *status1_; }
  QPlainTextEdit& Log() { return *log_; }
  QPushButton& CancelButton() { return *cancel_; }

 private:
  std::function<std::string(int)> title_;
  QPointer<QDialog> dialog_;
  QProgressBar* bar_;
  QLabel *status1_, *status2_;
  QPlainTextEdit* log_;
  QPushButton* cancel_;
  bool cancelled_ = false;
  int done_ = 0;
};

}  // namespace kx::host
