// The desktop host's services for the module: its main window as a message window (each
// number answered by a handler; posted messages delivered by the event loop, dropped once the
// window is gone), message boxes over QMessageBox and the wait cursor over the application's
// override cursor.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

#include "platform/message_box.h"
#include "platform/view_messages.h"
#include "platform/wait_cursor.h"

namespace kx::host {

class QtHostWindow : public MessageWindow {
 public:
  using Handler = std::function<LResult(const Message&)>;

  explicit QtHostWindow(QWidget* window) : window_(window) {}
  void OnMessage(uint32_t id, Handler handler) { handlers_[id] = std::move(handler); }

  LResult Send(const Message& m) override;
  void Post(const Message& m) override;

 private:
  QPointer<QWidget> window_;
  std::map<uint32_t, Handler> handlers_;
};

class QtMessageBox : public MessageBox {
 public:
  explicit QtMessageBox(QWidget* parent) : parent_(parent) {}
  int Show(std::string_view text, std::string_view caption, unsigned style) override;
  // The language of the title and the buttons ('F' French, else English).
  void SetLanguage(char language) { language_ = language; }

 private:
  QPointer<QWidget> parent_;
  char language_ = 'E';
};

class QtWaitCursor : public WaitCursor {
 public:
  void Begin() override;
  void End() override;

 private:
  int depth_ = 0;
};

}  // namespace kx::host
