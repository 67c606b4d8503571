/*
 * Answers each box at once from the queue or from its style, and logs it with the answer given.
 */
#include "headless_message_box.h"

namespace kx {

int HeadlessMessageBox::Show(std::string_view text, std::string_view caption, unsigned style) {
  int answer;
  if (!script_.empty()) {
    answer = script_.front();
    script_.pop_front();
  } else {
    // The mask keeps the button-set bits alone, so other style bits cannot upset the comparisons.
    unsigned buttons = style & kMbButtons;
    answer = buttons == kMbYesNo || buttons == kMbYesNoCancel ? kIdYes
             : buttons == kMbRetryCancel                      ? kIdRetry
                                                              : kIdOk;
  }
  // Recorded before onShow runs, so a callback reading Boxes() already finds this box.
  shown_.push_back({std::string(text), std::string(caption), style, answer});
  if (onShow) onShow(text);
  return answer;
}

std::vector<std::string> HeadlessMessageBox::Texts() const {
  std::vector<std::string> out;
  for (const Shown& s : shown_) out.push_back(s.text);
  return out;
}

}  // namespace kx
