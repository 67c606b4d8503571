/*
 * Drives a QProgressDialog from the calls of a running batch. Init starts a bar, each finished
 * transaction advances it, and the text calls all share the one label, so the latest line replaces
 * the one before.
 */
#include "progress_dialog.h"

#include <QCoreApplication>

#include "platform/qt/qt_convert.h"

namespace kx::host {

QtProgressDlg::QtProgressDlg(QWidget* parent, std::function<std::string(int)> title)
    : title_(std::move(title)), dialog_(std::make_unique<QProgressDialog>(parent)) {
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(500);
  // Otherwise the dialog would reset and hide itself as soon as the bar reached its maximum.
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumWidth(420);
  // A new QProgressDialog starts its show timer at once; this stops it until there is work.
  dialog_->reset();
}

QtProgressDlg::~QtProgressDlg() = default;

void QtProgressDlg::CheckForMessages() {
  QCoreApplication::processEvents();
}

bool QtProgressDlg::GetCancelled() const { return cancelled_ || dialog_->wasCanceled(); }

void QtProgressDlg::Reset() {
  cancelled_ = false;
  done_ = 0;
  dialog_->reset();
  dialog_->setLabelText(QString());
}

void QtProgressDlg::Init(int titleId, int count) {
  std::string text = title_ ? title_(titleId) : std::string();
  dialog_->setWindowTitle(text.empty() ? QString::number(titleId) : ToQString(text));
  done_ = 0;
  // A range of 0 to 0 makes Qt show a busy bar with no percentage.
  dialog_->setRange(0, count > 0 ? count : 0);
  dialog_->setValue(0);
}

void QtProgressDlg::NextBatchTransaction() {
  ++done_;
  if (done_ <= dialog_->maximum()) dialog_->setValue(done_);
}

void QtProgressDlg::PostToLog(std::string_view line) { dialog_->setLabelText(ToQString(line)); }

void QtProgressDlg::TransactionStatusMessage(std::string_view text, int) {
  dialog_->setLabelText(ToQString(text));
}

void QtProgressDlg::ClearStatusLines() { dialog_->setLabelText(QString()); }

}  // namespace kx::host
