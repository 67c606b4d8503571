// CMDI_FS2_ChildWnd: the child window of the host's main window that holds the client list:
// the style bar at the top, the column header bar under it and the list view filling the
// rest. It remembers its place in the profile (section "Client list", "Wind_*") and restores
// it on its first activation (maximized when it was), passes the list's private messages on
// to the view, routes the bars' commands, and is never closed by the user: a close request
// minimizes it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/frame_window.h"
#include "platform/view_messages.h"
#include "style_bar.h"

namespace kx {
class Profile;
class SystemSettings;
class WindowFactory;
}  // namespace kx

namespace kx::clist {

class CClDoc;
class CHeaderBar;

// The frame's private messages.
enum FrameMessage : uint32_t {
  kMsgChangeListType = 0x8010,  // wParam = the list type; to the view
  kMsgSortByColumn = 0x80B2,    // wParam = the column; to the view
  kMsgHeaderChanged = 0x8094,   // to the view
  kMsgFrameState = 0x8022,      // posted to the host: (1, 0) normal, (1, 1) maximized,
                                // (1, placement flags) minimized
};

// The stored window state (section "Client list").
struct FrameState {
  int maximized = 0, minimized = 0;
  Rect normal{-1, -1, -1, -1};
};
FrameState ReadFrameState(Profile& profile);
// The placement Algorithm 1 makes of a stored state on a screen; nothing when the state says
// to keep the host's choice (a negative "Wind_Min" or coordinate).
std::optional<WindowPlacement> RestoredPlacement(const FrameState& state,
                                                 const SystemSettings& screen);

class CMDI_FS2_ChildWnd : public FrameHandler, public MessageWindow {
 public:
  static constexpr int kHelpTopic = 33073;
  static constexpr int kIcon = 219;
  static constexpr int kHeaderBarId = 621;

  // A command handler: true when it handled the command.
  using CommandTarget = std::function<bool(int command)>;

  // `doc` and `host` (the host's main window) may be null; `profile` keeps the window state.
  CMDI_FS2_ChildWnd(CClDoc* doc, MessageWindow* host, Profile* profile);
  ~CMDI_FS2_ChildWnd() override;
  CMDI_FS2_ChildWnd(const CMDI_FS2_ChildWnd&) = delete;
  CMDI_FS2_ChildWnd& operator=(const CMDI_FS2_ChildWnd&) = delete;

  // Makes the style bar and then the header bar inside `window` (which has this frame as its
  // handler); false when the style bar cannot be made.
  bool Create(FrameWindow& window, WindowFactory& factory, const TaxBarInfo& info);
  // The list view: its window fills the rest of the frame and its messages window receives
  // what the frame passes on (neither owned).
  void SetView(Window* viewWindow, MessageWindow* viewMessages);
  // Command targets, asked in the order added until one handles the command.
  void AddCommandTarget(CommandTarget target) { targets_.push_back(std::move(target)); }
  // Routes a command as the host framework does; false when nobody handled it.
  bool RouteCommand(int command);

  CCLstStyleBar* StyleBar() const { return styleBar_.get(); }
  CHeaderBar* HeaderBar() const { return headerBar_.get(); }
  FrameWindow* Frame() const { return window_; }
  int Activations() const { return activations_; }
  // Lays the bars and the view out in the client area.
  void RecalcLayout();

  // MessageWindow: the list's private messages.
  LResult Send(const Message& m) override;
  // The messages for the view are posted on to it; the others are handled at once.
  void Post(const Message& m) override;

  // FrameHandler
  void OnActivate() override;
  void OnChildActivated() override;
  void OnSize(Size) override { RecalcLayout(); }
  bool OnCloseRequest() override;
  void OnHelp() override;
  void OnDestroy() override;

 private:
  void RestoreState(ShowState* show);
  void SaveState();

  CClDoc* doc_;
  MessageWindow* host_;
  Profile* profile_;
  const SystemSettings* screen_ = nullptr;
  FrameWindow* window_ = nullptr;
  std::unique_ptr<CCLstStyleBar> styleBar_;
  std::unique_ptr<CHeaderBar> headerBar_;
  Window* viewWindow_ = nullptr;
  MessageWindow* view_ = nullptr;
  std::vector<CommandTarget> targets_;
  int activations_ = 0;
  bool saved_ = false;
};

}  // namespace kx::clist
