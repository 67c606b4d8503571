// The client list's child window in the desktop's multi-document area: the module's frame
// (style bar and header bar) over a Qt sub-window, with the list view inside it.
#pragma once

#include <functional>
#include <memory>

#include "clist/window/cl_view.h"
#include "clist/window/child_frame.h"
#include "desktop_commands.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_window_factory.h"

class QMdiArea;
class QMenu;
class QWidget;

namespace kx::host {

class ListSession;

class ListWindow {
 public:
  // Made in `area`, not yet shown. Routes commands to the view, then the document, then
  // `hostCommands`.
  ListWindow(QMdiArea* area, QtWindowFactory& factory, ListSession& session,
             clist::CMDI_FS2_ChildWnd::CommandTarget hostCommands);
  ~ListWindow();

  clist::CMDI_FS2_ChildWnd& Frame() { return frame_; }
  QtFrameWindow& Window() { return *window_; }
  Viewport* ListViewport() const;
  clist::CClView& View() { return *view_; }
  // The list's own state of a command (the view's, else the document's); handled false when
  // neither knows it.
  clist::CClView::CommandState StateOf(int command) const;
  // Whether the command is enabled now (for the host's menus and tool bar).
  bool IsEnabled(int command) const;
  bool IsChecked(int command) const;
  // A status summary of this list is open (the list must stay until it is closed).
  bool Busy() const { return *statSumRunning_; }

  // How the host shows a command (its enable, check and tooltip rules); the context menu and
  // the list's bar follow it.
  void SetLooks(std::function<CommandLook(int)> looks) { looks_ = std::move(looks); }
  // Sets the bar's buttons from the looks.
  void UpdateBar();
  // The context menu as it is shown, with the looks applied.
  std::unique_ptr<QMenu> MakeContextMenu(const clist::ClMenu& menu, QWidget* parent);

 private:
  void ShowContextMenu(const clist::ClMenu& menu, Point at);
  // The host's look, or the list's own state without one.
  CommandLook Look(int command) const;

  ListSession& session_;
  // One status summary at a time; shared with the running one.
  std::shared_ptr<bool> statSumRunning_ = std::make_shared<bool>(false);
  clist::CMDI_FS2_ChildWnd frame_;
  std::unique_ptr<QtFrameWindow> window_;
  std::unique_ptr<clist::CClView> view_;
  std::function<CommandLook(int)> looks_;
};

// What the bars show of the session's list.
clist::TaxBarInfo BarInfoOf(ListSession& session);

}  // namespace kx::host
