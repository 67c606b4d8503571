// A stand-in for the host's main window: it keeps every message sent and posted to it, in
// order, and answers sent messages from scripted replies (0 when none is given).
#pragma once

#include <map>
#include <vector>

#include "view_messages.h"

namespace kx {

class HeadlessMessageWindow : public MessageWindow {
 public:
  LResult Send(const Message& m) override;
  void Post(const Message& m) override;

  void SetReply(uint32_t id, LResult reply) { replies_[id] = reply; }
  const std::vector<Message>& Sent() const { return sent_; }
  const std::vector<Message>& Posted() const { return posted_; }
  // Sent and posted messages with this number, in order.
  std::vector<Message> Received(uint32_t id) const;
  void Clear();

 private:
  std::map<uint32_t, LResult> replies_;
  std::vector<Message> sent_, posted_, all_;
};

}  // namespace kx
