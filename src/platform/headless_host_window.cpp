/*
 * Adds handlers by message number to the recording window. Sends run their handler at once, while
 * posts wait for DeliverPosted.
 */
#include "headless_host_window.h"

namespace kx {

LResult HeadlessHostWindow::Send(const Message& m) {
  // Called first so the message is recorded even when a handler supplies the reply.
  LResult scripted = HeadlessMessageWindow::Send(m);
  auto h = handlers_.find(m.id);
  if (h == handlers_.end()) return scripted;
  Handler handler = h->second;  // the handler may replace itself
  return handler(m);
}

void HeadlessHostWindow::OnMessage(uint32_t id, Handler handler) {
  if (handler) handlers_[id] = std::move(handler);
  else handlers_.erase(id);
}

int HeadlessHostWindow::DeliverPosted() {
  int n = 0;
  if (delivered_ > Posted().size()) delivered_ = 0;  // the record was cleared
  while (delivered_ < Posted().size()) {
    // Copied and counted before its handler runs, because the handler may post more and grow the
    // record.
    Message m = Posted()[delivered_++];
    auto h = handlers_.find(m.id);
    if (h != handlers_.end()) {
      Handler handler = h->second;
      handler(m);
    }
    ++n;
  }
  return n;
}

}  // namespace kx
