// A child frame without a screen: it keeps its placement, title and icon, and lets tests act
// as the user and the host: activate it, resize it, ask it to close, press F1, destroy it.
// Minimizing puts it at its minimized position; maximizing fills the host's area.
#pragma once

#include <string>
#include <vector>

#include "frame_window.h"
#include "headless_window.h"

namespace kx {

class HeadlessFrameWindow : public HeadlessWindow<FrameWindow> {
 public:
  HeadlessFrameWindow(HeadlessDesktop& desktop, FrameHandler& handler, Size hostArea);
  ~HeadlessFrameWindow() override;

  WindowPlacement GetPlacement() const override { return placement_; }
  void SetPlacement(const WindowPlacement& placement) override;
  void ShowAs(ShowState state) override;
  Size ClientSize() const override;
  void SetTitle(std::string_view text) override { title_ = std::string(text); }
  void SetIcon(int iconId) override { icon_ = iconId; }
  bool ActiveChildMaximized() const override { return otherMaximized_ || IsMaximized(); }

  // The host and the user.
  void Activate();
  // True when the window closed (then it was destroyed).
  bool RequestClose();
  void PressF1() { handler_.OnHelp(); }
  void Destroy();
  // Another child window of the host is active and maximized.
  void SetOtherChildMaximized(bool on) { otherMaximized_ = on; }

  bool IsMaximized() const { return placement_.show == ShowState::Maximized; }
  bool IsMinimized() const;
  const std::string& Title() const { return title_; }
  int Icon() const { return icon_; }
  bool Destroyed() const { return destroyed_; }
  // Every show state applied, in order (by placement or ShowAs).
  const std::vector<ShowState>& Shows() const { return shows_; }

 protected:
  void RectChanged() override;

 private:
  FrameHandler& handler_;
  Size hostArea_;
  WindowPlacement placement_;
  std::string title_;
  int icon_ = 0;
  bool otherMaximized_ = false, destroyed_ = false;
  std::vector<ShowState> shows_;
};

}  // namespace kx
