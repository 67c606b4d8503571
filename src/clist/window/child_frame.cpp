/*
 * Turns a stored window state into a placement, and runs the frame that hosts the client list.
 * Create makes the two bars, SetView adds the list below them, and RecalcLayout, called from both
 * and again on resizing, stacks whatever parts exist so far. The first OnActivate reads the state
 * from the profile and applies it; OnDestroy writes it back once. List messages pass through Send
 * or Post to the view, and commands from the style bar run through RouteCommand.
 */
#include "child_frame.h"

#include "clist/model/cl_doc.h"
#include "clist/window/header_bar.h"
#include "platform/profile.h"
#include "platform/system_settings.h"
#include "platform/window_factory.h"
#include "suite/help.h"

namespace kx::clist {
namespace {

constexpr const char* kSection = "Client list";

}  // namespace

// A profile without coordinates yields -1 for them, which RestoredPlacement rejects, so a window
// that was never saved keeps the place the host gave it.
FrameState ReadFrameState(Profile& profile) {
  FrameState s;
  s.maximized = profile.GetInt(kSection, "Wind_Max", 0);
  s.minimized = profile.GetInt(kSection, "Wind_Min", 0);
  s.normal = {profile.GetInt(kSection, "Wind_x1", -1), profile.GetInt(kSection, "Wind_y1", -1),
              profile.GetInt(kSection, "Wind_x2", -1), profile.GetInt(kSection, "Wind_y2", -1)};
  return s;
}

std::optional<WindowPlacement> RestoredPlacement(const FrameState& state,
                                                 const SystemSettings& screen) {
  if (state.minimized < 0) return std::nullopt;
  Rect r = state.normal;
  if (r.left < 0 || r.top < 0 || r.right < 0 || r.bottom < 0) return std::nullopt;
  // A window stored beyond the screen's right or bottom edge comes back one icon inside it,
  // keeping its size.
  const Size s = screen.ScreenSize(), icon = screen.IconSize();
  // The shift is the limit minus the stored edge: with a screen width of 1280 and 32-pixel icons
  // the limit is 1248, so a left of 1300 moves by -52, and the right edge moves with it.
  if (r.left >= s.cx - icon.cx) r = r.Offset(s.cx - icon.cx - r.left, 0);
  if (r.top >= s.cy - icon.cy) r = r.Offset(0, s.cy - icon.cy - r.top);

  WindowPlacement p;
  p.normal = r;
  p.minPosition = {0, 0};
  const Size border = screen.BorderSize();
  // Negative by the border size, so that a maximized window's borders fall outside the visible
  // area.
  p.maxPosition = {-border.cx, -border.cy};
  // Minimized wins over maximized; the maximized state then survives in the flags, so a later
  // restore goes back to it.
  if (state.minimized) {
    p.show = ShowState::MinimizedNoActivate;
    p.flags = state.maximized ? kPlaceRestoreToMaximized : kPlaceSetMinPosition;
  } else if (state.maximized) {
    p.show = ShowState::Maximized;
    p.flags = kPlaceRestoreToMaximized;
  } else {
    p.show = ShowState::Normal;
    p.flags = kPlaceSetMinPosition;
  }
  return p;
}

CMDI_FS2_ChildWnd::CMDI_FS2_ChildWnd(CClDoc* doc, MessageWindow* host, Profile* profile)
    : doc_(doc), host_(host), profile_(profile) {}

CMDI_FS2_ChildWnd::~CMDI_FS2_ChildWnd() = default;

bool CMDI_FS2_ChildWnd::Create(FrameWindow& window, WindowFactory& factory,
                               const TaxBarInfo& info) {
  window_ = &window;
  screen_ = &factory.Settings();
  styleBar_ = std::make_unique<CCLstStyleBar>(info, profile_);
  if (!styleBar_->Create(factory, &window)) {
    styleBar_.reset();
    return false;
  }
  styleBar_->SetCommandRoute([this](int command) { RouteCommand(command); });
  headerBar_ = std::make_unique<CHeaderBar>(factory, &window, this);
  RecalcLayout();
  return true;
}

void CMDI_FS2_ChildWnd::SetView(Window* viewWindow, MessageWindow* viewMessages) {
  viewWindow_ = viewWindow;
  view_ = viewMessages;
  if (styleBar_) {
    styleBar_->SetView(viewMessages);
    styleBar_->SetFocusTarget(viewWindow);
  }
  RecalcLayout();
}

void CMDI_FS2_ChildWnd::RecalcLayout() {
  if (!window_) return;
  const Size client = window_->ClientSize();
  int32_t top = 0;
  if (styleBar_ && styleBar_->Bar()) {
    styleBar_->Bar()->SetRect({0, 0, client.cx, CTaxToolBar::kHeight});
    top = CTaxToolBar::kHeight;
  }
  if (headerBar_) {
    headerBar_->Bar().SetRect({0, top, client.cx, top + CHeaderBar::kHeight});
    top += CHeaderBar::kHeight;
  }
  // The bottom never rises above the top: a client area lower than the two bars gives the view
  // zero height, not an inverted rectangle.
  if (viewWindow_) viewWindow_->SetRect({0, top, client.cx, std::max(top, client.cy)});
}

bool CMDI_FS2_ChildWnd::RouteCommand(int command) {
  for (const CommandTarget& target : targets_)
    if (target && target(command)) return true;
  return false;
}

LResult CMDI_FS2_ChildWnd::Send(const Message& m) {
  switch (m.id) {
    case kMsgChangeListType:
    case kMsgSortByColumn:
    case kMsgHeaderChanged:
      return view_ ? view_->Send(m) : 0;
    case kMsgApplyFilter:
      if (doc_) doc_->ChangeFilter(unsigned(m.wParam), -1);
      return 0;
    default:
      return 0;
  }
}

void CMDI_FS2_ChildWnd::Post(const Message& m) {
  switch (m.id) {
    case kMsgChangeListType:
    case kMsgSortByColumn:
    case kMsgHeaderChanged:
      if (view_) view_->Post(m);
      return;
    default:
      // A filter message is therefore handled before Post returns, although it was posted.
      Send(m);
  }
}

void CMDI_FS2_ChildWnd::RestoreState(ShowState* show) {
  if (!profile_ || !screen_ || !window_) return;
  if (auto placement = RestoredPlacement(ReadFrameState(*profile_), *screen_)) {
    window_->SetPlacement(*placement);
    *show = placement->show;
  }
}

void CMDI_FS2_ChildWnd::OnActivate() {
  if (!window_) return;
  // Read before the restore, so that the window's present state stands when nothing is restored;
  // otherwise RestoreState replaces it and ShowAs uses the stored one.
  ShowState show = window_->GetPlacement().show;
  if (activations_++ == 0) {
    RestoreState(&show);
    window_->SetIcon(kIcon);
  }
  window_->ShowAs(show);
}

void CMDI_FS2_ChildWnd::OnChildActivated() {
  if (!window_ || !host_) return;
  const WindowPlacement p = window_->GetPlacement();
  switch (p.show) {
    case ShowState::Normal: host_->Post({kMsgFrameState, 1, 0}); break;
    case ShowState::Maximized: host_->Post({kMsgFrameState, 1, 1}); break;
    case ShowState::Minimized:
    case ShowState::MinimizedNoActivate: host_->Post({kMsgFrameState, 1, LParam(p.flags)}); break;
    default: break;
  }
}

bool CMDI_FS2_ChildWnd::OnCloseRequest() {
  if (window_) window_->ShowAs(ShowState::Minimized);
  return false;
}

void CMDI_FS2_ChildWnd::OnHelp() { KorvaxHelp(kHelpTopic); }

void CMDI_FS2_ChildWnd::SaveState() {
  if (!profile_ || !window_ || saved_) return;
  saved_ = true;
  const WindowPlacement p = window_->GetPlacement();
  const bool minimized =
      p.show == ShowState::Minimized || p.show == ShowState::MinimizedNoActivate;
  profile_->SetInt(kSection, "Wind_Min", minimized ? 1 : 0);
  // Taken from the active child, which may be another window, so Wind_Max can be 1 while this one
  // is normal or minimized.
  profile_->SetInt(kSection, "Wind_Max", window_->ActiveChildMaximized() ? 1 : 0);
  // A negative left or top would make RestoredPlacement refuse the whole state, so both are raised
  // to 0. The right and bottom stay as they are: a window from -30 to 500 is stored as 0 to 500.
  profile_->SetInt(kSection, "Wind_x1", std::max(p.normal.left, 0));
  profile_->SetInt(kSection, "Wind_y1", std::max(p.normal.top, 0));
  profile_->SetInt(kSection, "Wind_x2", p.normal.right);
  profile_->SetInt(kSection, "Wind_y2", p.normal.bottom);
}

void CMDI_FS2_ChildWnd::OnDestroy() { SaveState(); }

}  // namespace kx::clist
