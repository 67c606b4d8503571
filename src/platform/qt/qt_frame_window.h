// The child frame over a QMdiSubWindow of the host's QMdiArea. Its client widget (what
// QtWidgetOf gives, the parent of the bars and the view) fills the sub-window under its title
// bar. A close asked by the user goes to the handler first; F1 anywhere inside asks for help.
#pragma once

#include <QPointer>

#include "platform/frame_window.h"
#include "qt_images.h"
#include "qt_window.h"

class QMdiArea;
class QMdiSubWindow;

namespace kx {

class QtFrameWindow : public FrameWindow, public QtWidgetHolder {
 public:
  // A sub-window added to `area`, not yet shown.
  QtFrameWindow(QMdiArea* area, FrameHandler& handler, const QtImages* images);
  ~QtFrameWindow() override;

  // Window
  void SetRect(const Rect& r) override;
  Rect GetRect() const override;
  void Show(bool show) override;
  bool IsShown() const override;
  void Enable(bool enable) override;
  bool IsEnabled() const override;
  void SetFocus() override;
  bool HasFocus() const override;
  void SetFont(const Font& font) override;

  // FrameWindow
  WindowPlacement GetPlacement() const override;
  void SetPlacement(const WindowPlacement& placement) override;
  void ShowAs(ShowState state) override;
  Size ClientSize() const override;
  void SetTitle(std::string_view text) override;
  void SetIcon(int iconId) override;
  bool ActiveChildMaximized() const override;

  // The client widget.
  QWidget* Widget() const override { return client_.data(); }
  QMdiSubWindow* SubWindow() const;
  // The host closes the window: the handler is told, then the sub-window goes.
  void Destroy();

 private:
  friend class QtSubWindow;
  void Activated();

  QPointer<QMdiArea> area_;
  FrameHandler& handler_;
  const QtImages* images_;
  QPointer<QWidget> sub_;
  QPointer<QWidget> client_;
  WindowPlacement placement_;
  bool activating_ = false, destroyed_ = false;
};

}  // namespace kx
