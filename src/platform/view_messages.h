// Window messages between the module, its views and the host's main window: a number and two
// parameters, sent (handled at once, with a reply) or posted (handled later on the same
// thread, in order). The numbers are the module's own (0x8000 and up).
#pragma once

#include <cstdint>

namespace kx {

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

struct Message {
  uint32_t id = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  friend bool operator==(const Message&, const Message&) = default;
};

// What receives messages: a view, a frame, the host's main window.
class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // The reply; 0 for a message the receiver does not know.
  virtual LResult OnMessage(const Message& m) = 0;
};

// A window that messages are addressed to.
class MessageWindow {
 public:
  virtual ~MessageWindow() = default;
  virtual LResult Send(const Message& m) = 0;
  // Queued; a message for a window destroyed meanwhile is dropped.
  virtual void Post(const Message& m) = 0;
};

}  // namespace kx
