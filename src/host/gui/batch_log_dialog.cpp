/*
 * Shows a running batch in a window-modal dialog and carries the user's cancel back to it. The
 * batch calls Init, then sends log lines, status texts and finished clients, which go to the
 * widgets. Cancel only sets a flag for the batch to read through GetCancelled, and a click during
 * the batch is handled when events are pumped, as in Init, PostToLog and CheckForMessages. Init
 * restarts the bar alone; Reset also clears the flag, the log and the status lines.
 */
#include "batch_log_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_convert.h"

namespace kx::host {

QtBatchLogDlg::QtBatchLogDlg(QWidget* parent, std::function<std::string(int)> title)
    : title_(std::move(title)), dialog_(new QDialog(parent)) {
  dialog_->setObjectName(QStringLiteral("batchProgress"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumSize(480, 320);
  auto* layout = new QVBoxLayout(dialog_);
  bar_ = new QProgressBar(dialog_);
  status1_ = new QLabel(dialog_);
  status2_ = new QLabel(dialog_);
  log_ = new QPlainTextEdit(dialog_);
  log_->setReadOnly(true);
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog_);
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  layout->addWidget(bar_);
  layout->addWidget(status1_);
  layout->addWidget(status2_);
  layout->addWidget(log_, 1);
  layout->addWidget(buttons);
  QObject::connect(cancel_, &QPushButton::clicked, dialog_, [this] { SetCancelled(true); });
  // Closing the dialog while the batch runs is a cancel too.
  QObject::connect(dialog_, &QDialog::rejected, dialog_, [this] { SetCancelled(true); });
  // Must stay last: it writes to the bar, the log, both labels and the button made above.
  Reset();
}

// Deleting the dialog takes its widgets with it, unless its parent already took them.
QtBatchLogDlg::~QtBatchLogDlg() { delete dialog_.data(); }

void QtBatchLogDlg::CheckForMessages() { QCoreApplication::processEvents(); }

void QtBatchLogDlg::SetCancelled(bool cancelled) {
  cancelled_ = cancelled;
  cancel_->setEnabled(!cancelled);
}

void QtBatchLogDlg::Reset() {
  SetCancelled(false);
  done_ = 0;
  // A range of 0 to 1 at value 0 is an empty bar; 0 to 0 would show the busy one.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  log_->clear();
  ClearStatusLines();
}

void QtBatchLogDlg::Init(int titleId, int count) {
  std::string text = title_ ? title_(titleId) : std::string();
  dialog_->setWindowTitle(text.empty() ? QString::number(titleId) : ToQString(text));
  done_ = 0;
  bar_->setRange(0, count > 0 ? count : 0);  // no count: a busy bar
  bar_->setValue(0);
  dialog_->show();
  QCoreApplication::processEvents();
}

void QtBatchLogDlg::NextBatchTransaction() {
  ++done_;
  // With a count of 3, a fourth call makes done_ 4 and the bar stays at 3; a busy bar has maximum
  // 0, so its value is left alone.
  if (done_ <= bar_->maximum()) bar_->setValue(done_);
}

// The line is painted at once, so the user follows the batch client by client.
void QtBatchLogDlg::PostToLog(std::string_view line) {
  log_->appendPlainText(ToQString(line));
  QCoreApplication::processEvents();
}

void QtBatchLogDlg::TransactionStatusMessage(std::string_view text, int line) {
  StatusLine(line).setText(ToQString(text));
}

void QtBatchLogDlg::ClearStatusLines() {
  status1_->clear();
  status2_->clear();
}

}  // namespace kx::host
