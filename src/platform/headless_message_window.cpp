/*
 * Logs each message both by how it came and in a joint list, which alone keeps the order between
 * sent and posted ones.
 */
#include "headless_message_window.h"

namespace kx {

LResult HeadlessMessageWindow::Send(const Message& m) {
  sent_.push_back(m);
  all_.push_back(m);
  auto it = replies_.find(m.id);
  return it == replies_.end() ? 0 : it->second;
}

void HeadlessMessageWindow::Post(const Message& m) {
  posted_.push_back(m);
  all_.push_back(m);
}

std::vector<Message> HeadlessMessageWindow::Received(uint32_t id) const {
  std::vector<Message> out;
  for (const Message& m : all_)
    if (m.id == id) out.push_back(m);
  return out;
}

// The scripted replies stay, so Send answers as before.
void HeadlessMessageWindow::Clear() {
  sent_.clear();
  posted_.clear();
  all_.clear();
}

}  // namespace kx
