// The host's main window without a screen, for tests of a module: the recording stand-in
// (every message kept in order with its parameters, scripted replies) that also answers a
// number with a handler, as a real host does: the handler may read the record a parameter
// addresses and call back into the module. Posted messages reach their handlers only when
// DeliverPosted runs, as the host's message loop would deliver them later.
#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "headless_message_window.h"

namespace kx {

class HeadlessHostWindow : public HeadlessMessageWindow {
 public:
  using Handler = std::function<LResult(const Message&)>;

  LResult Send(const Message& m) override;

  // Runs for every send of `m.id` (and every delivered post); its result is the reply. A null
  // handler removes it.
  void OnMessage(uint32_t id, Handler handler);
  // Hands the posted messages not yet delivered to their handlers, oldest first (those posted
  // meanwhile too); the number delivered.
  int DeliverPosted();

 private:
  std::map<uint32_t, Handler> handlers_;
  size_t delivered_ = 0;  // posted messages already handed over, in Posted()
};

}  // namespace kx
