/*
 * Simulates a child frame whose show state decides its rectangle and visibility. SetPlacement goes
 * through ShowAs, which records the state and sets the rectangle, and RectChanged passes size
 * changes to the handler. Closing asks the handler first and then goes through Destroy.
 */
#include "headless_frame_window.h"

namespace kx {
namespace {

constexpr Size kMinimizedSize{160, 24};

}  // namespace

HeadlessFrameWindow::HeadlessFrameWindow(HeadlessDesktop& desktop, FrameHandler& handler,
                                         Size hostArea)
    : HeadlessWindow(desktop, nullptr), handler_(handler), hostArea_(hostArea) {
  // The starting normal rectangle is three quarters of the host area, in whole numbers: 1000 by
  // 700 gives 750 by 525.
  placement_.normal = {0, 0, hostArea.cx * 3 / 4, hostArea.cy * 3 / 4};
}

HeadlessFrameWindow::~HeadlessFrameWindow() = default;

bool HeadlessFrameWindow::IsMinimized() const {
  return placement_.show == ShowState::Minimized ||
         placement_.show == ShowState::MinimizedNoActivate;
}

void HeadlessFrameWindow::SetPlacement(const WindowPlacement& placement) {
  placement_ = placement;
  ShowAs(placement.show);
}

void HeadlessFrameWindow::ShowAs(ShowState state) {
  // Must be set before SetRect, because RectChanged reads it. With the old Normal state still in
  // place, a maximized or minimized rectangle would be saved as the normal one.
  placement_.show = state;
  shows_.push_back(state);
  switch (state) {
    case ShowState::Hidden: break;
    case ShowState::Normal: SetRect(placement_.normal); break;
    case ShowState::Maximized: SetRect(Rect::FromSize(hostArea_)); break;
    case ShowState::Minimized:
    case ShowState::MinimizedNoActivate: {
      // A negative x selects the bottom left corner: in a host 600 high, the top is 600 - 24 =
      // 576.
      const Point at = placement_.minPosition.x >= 0 ? placement_.minPosition
                                                     : Point{0, hostArea_.cy - kMinimizedSize.cy};
      SetRect({at.x, at.y, at.x + kMinimizedSize.cx, at.y + kMinimizedSize.cy});
      break;
    }
  }
  Show(state != ShowState::Hidden);
}

Size HeadlessFrameWindow::ClientSize() const { return GetRect().GetSize(); }

void HeadlessFrameWindow::RectChanged() {
  // Only a size taken in the normal state is remembered, so restoring after maximizing returns to
  // it.
  if (placement_.show == ShowState::Normal) placement_.normal = GetRect();
  handler_.OnSize(ClientSize());
}

void HeadlessFrameWindow::Activate() {
  handler_.OnActivate();
  handler_.OnChildActivated();
}

bool HeadlessFrameWindow::RequestClose() {
  // The handler can refuse by returning false, and a frame already destroyed does not ask again.
  if (destroyed_ || !handler_.OnCloseRequest()) return false;
  Destroy();
  return true;
}

void HeadlessFrameWindow::Destroy() {
  if (destroyed_) return;
  handler_.OnDestroy();
  destroyed_ = true;
}

}  // namespace kx
