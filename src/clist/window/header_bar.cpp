/*
 * Sets up the tool bar with the header's place first and a separator after it, and posts header
 * changes to the frame; without a frame the notice is dropped.
 */
#include "clist/window/header_bar.h"

namespace kx::clist {

CHeaderBar::CHeaderBar(WindowFactory& factory, Window* frameWindow, MessageWindow* frame)
    : bar_(factory.CreateToolBar(frameWindow, *this)), frame_(frame) {
  Rect r = bar_->GetRect();
  r.bottom = r.top + kHeight;
  bar_->SetRect(r);
  bar_->SetBackground(std::nullopt);
  headerPlace_ = bar_->AddSpace(kHeaderPlaceWidth);
  headerPlace_.bottom = headerPlace_.top + kHeight;
  bar_->AddSpace(kSeparatorWidth);
}

void CHeaderBar::NotifyHeaderChanged() {
  if (frame_) frame_->Post({kMsgHeaderChanged, 0, 0});
}

}  // namespace kx::clist
