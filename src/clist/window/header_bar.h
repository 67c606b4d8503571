// CHeaderBar: the frame's tool bar that hosts the column header. Its first element is the
// header's place, its second a separator. When the user has resized or moved a column it
// posts kMsgHeaderChanged to the frame, which hands it to the active view.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls.h"
#include "platform/view_messages.h"
#include "platform/window_factory.h"

namespace kx::clist {

class CHeaderBar : public ToolBarHandler {
 public:
  static constexpr int kControlId = 621;
  static constexpr int32_t kHeight = 18;
  static constexpr int32_t kHeaderPlaceWidth = 3000;
  static constexpr int32_t kSeparatorWidth = 10;
  static constexpr uint32_t kMsgHeaderChanged = 0x8094;

  // The bar inside `frameWindow`; `frame` receives the notices (may be null).
  CHeaderBar(WindowFactory& factory, Window* frameWindow, MessageWindow* frame);

  ToolBar& Bar() { return *bar_; }
  // Where the header lies, in bar coordinates.
  const Rect& HeaderPlace() const { return headerPlace_; }
  MessageWindow* Frame() const { return frame_; }
  // Posts kMsgHeaderChanged to the frame.
  void NotifyHeaderChanged();

 private:
  std::unique_ptr<ToolBar> bar_;
  MessageWindow* frame_;
  Rect headerPlace_;
};

}  // namespace kx::clist
