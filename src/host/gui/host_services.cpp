/*
 * Carries the module's requests over to Qt. Messages are found by number in a handler map, at once
 * or from the event loop; message box styles are translated to Qt's icons and buttons, and the
 * button pressed is translated back; wait cursor requests are counted so that nested ones change
 * the cursor once.
 */
#include "host_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <utility>

#include "platform/qt/qt_convert.h"

namespace kx::host {

LResult QtHostWindow::Send(const Message& m) {
  auto it = handlers_.find(m.id);
  // An unknown number and an empty handler both answer 0; calling an empty std::function would
  // throw.
  return it == handlers_.end() || !it->second ? 0 : it->second(m);
}

void QtHostWindow::Post(const Message& m) {
  if (!window_) return;
  // The message is copied because the caller's may be gone when the timer fires. The window is the
  // timer's context object, so Qt drops the call if the window is destroyed first.
  QTimer::singleShot(0, window_.data(), [this, m] { Send(m); });
}

int QtMessageBox::Show(std::string_view text, std::string_view caption, unsigned style) {
  QMessageBox box(parent_.data());
  const bool french = language_ == 'F';
  box.setWindowTitle(!caption.empty() ? ToQString(caption)
                     : french         ? QStringLiteral("Liste des clients Korvax")
                                      : QStringLiteral("Korvax client list"));
  box.setText(ToQString(text));
  // Icon and buttons share one style value; this mask picks out the icon's bits.
  switch (style & 0xF0) {
    case kMbIconError: box.setIcon(QMessageBox::Critical); break;
    case kMbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kMbIconWarning: box.setIcon(QMessageBox::Warning); break;
    case kMbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (style & kMbButtons) {
    case kMbOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case kMbYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case kMbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case kMbRetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  if (french) {
    const std::pair<QMessageBox::StandardButton, const char*> kFrench[] = {
        {QMessageBox::Yes, "Oui"}, {QMessageBox::No, "Non"}, {QMessageBox::Cancel, "Annuler"},
        {QMessageBox::Retry, "R\xC3\xA9" "essayer"}};
    // button() returns null for a button this box does not have, so only those present are
    // renamed.
    for (const auto& [button, text] : kFrench)
      if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(text));
  }
  switch (box.exec()) {
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    case QMessageBox::Retry: return kIdRetry;
    default: return kIdOk;
  }
}

void QtWaitCursor::Begin() {
  if (depth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWaitCursor::End() {
  // Begin, Begin, End, End takes the depth through 1, 2, 1, 0: the cursor is set at the first call
  // and restored at the last. A surplus End does nothing.
  if (depth_ > 0 && --depth_ == 0) QApplication::restoreOverrideCursor();
}

}  // namespace kx::host
