// The part every Qt window shares: the Window operations over the window's QWidget. The
// widget belongs to its parent widget when it has one; if the parent goes first, Qt deletes
// the widget and the calls of this object do nothing from then on.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/window.h"
#include "qt_convert.h"

namespace kx {

// A window whose widget a Qt window can be placed in.
class QtWidgetHolder {
 public:
  virtual ~QtWidgetHolder() = default;
  virtual QWidget* Widget() const = 0;
};

// The widget of a window made by the Qt factory (or by the host for its own windows);
// null for any other window.
inline QWidget* QtWidgetOf(Window* w) {
  auto* holder = dynamic_cast<QtWidgetHolder*>(w);
  return holder ? holder->Widget() : nullptr;
}

template <class Base>
class QtWindow : public Base, public QtWidgetHolder {
 public:
  ~QtWindow() override { delete widget_.data(); }

  void SetRect(const Rect& r) override {
    if (widget_) widget_->setGeometry(ToQRect(r));
  }
  Rect GetRect() const override { return widget_ ? FromQRect(widget_->geometry()) : Rect{}; }
  void Show(bool show) override {
    if (widget_) widget_->setVisible(show);
  }
  // Shown as far as the window itself goes; its parent may still be hidden.
  bool IsShown() const override { return widget_ && !widget_->isHidden(); }
  void Enable(bool enable) override {
    if (widget_) widget_->setEnabled(enable);
  }
  bool IsEnabled() const override { return widget_ && widget_->isEnabled(); }
  void SetFocus() override {
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
  }
  bool HasFocus() const override { return widget_ && widget_->hasFocus(); }
  void SetFont(const Font& font) override {
    if (widget_) widget_->setFont(ToQFont(font));
  }
  QWidget* Widget() const override { return widget_.data(); }

 protected:
  void SetWidget(QWidget* widget) { widget_ = widget; }

 private:
  QPointer<QWidget> widget_;
};

}  // namespace kx
