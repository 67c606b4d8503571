// Message boxes without a screen: every box shown is recorded (text as given, Windows-1252,
// caption and style) and answered from a script, oldest answer first; with no answer left the
// first button of the box is chosen (OK, Yes or Retry).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "message_box.h"

namespace kx {

class HeadlessMessageBox : public MessageBox {
 public:
  struct Shown {
    std::string text, caption;
    unsigned style = 0;
    int answer = 0;
  };

  int Show(std::string_view text, std::string_view caption, unsigned style) override;

  // The answer to the next box shown.
  void Answer(int answer) { script_.push_back(answer); }
  const std::vector<Shown>& Boxes() const { return shown_; }
  // The texts shown, in order.
  std::vector<std::string> Texts() const;
  void Clear() { shown_.clear(); }
  // Called with each box's text as it is shown (a terminal writes it then), when set.
  std::function<void(std::string_view text)> onShow;

 private:
  std::deque<int> script_;
  std::vector<Shown> shown_;
};

}  // namespace kx
