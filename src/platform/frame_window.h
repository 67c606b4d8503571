// A child window of the host's multi-document main window: its place (normal rectangle,
// minimized or maximized), its title and icon, and what the user does to it (activate, resize,
// ask to close, press F1). Its client area holds the bars and the view the owner lays out.
#pragma once

#include <cstdint>
#include <string_view>

#include "window.h"

namespace kx {

enum class ShowState : uint8_t {
  Hidden,
  Normal,
  Minimized,
  Maximized,
  MinimizedNoActivate,
};

// Flags of a placement.
enum PlacementFlags : uint32_t {
  kPlaceSetMinPosition = 0x1,       // the minimized position is the placement's own
  kPlaceRestoreToMaximized = 0x2,   // a minimized window comes back maximized
};

struct WindowPlacement {
  uint32_t flags = 0;
  ShowState show = ShowState::Normal;
  Point minPosition{-1, -1};
  Point maxPosition{-1, -1};
  Rect normal;  // the rectangle when neither minimized nor maximized, in the parent's area
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

class FrameHandler {
 public:
  virtual ~FrameHandler() = default;
  // The frame is being activated (shown and made the active child window).
  virtual void OnActivate() {}
  // After the frame's activation, maximizing, minimizing or restoring was handled.
  virtual void OnChildActivated() {}
  // The client area's size changed.
  virtual void OnSize(Size) {}
  // The user asks to close: true lets the window close.
  virtual bool OnCloseRequest() { return true; }
  // Help was asked for (F1).
  virtual void OnHelp() {}
  // The window is about to go away.
  virtual void OnDestroy() {}
};

class FrameWindow : public Window {
 public:
  virtual WindowPlacement GetPlacement() const = 0;
  // Applies the placement; its show state is how the window is shown.
  virtual void SetPlacement(const WindowPlacement& placement) = 0;
  virtual void ShowAs(ShowState state) = 0;
  virtual Size ClientSize() const = 0;
  virtual void SetTitle(std::string_view text) = 0;
  // The window's large icon, an image of the program by number.
  virtual void SetIcon(int iconId) = 0;
  // Whether the host's active child window (this one or another) is maximized.
  virtual bool ActiveChildMaximized() const = 0;
};

}  // namespace kx
