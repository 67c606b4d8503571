// The part every headless window shares: its rectangle, visibility, enabling and font,
// and the keyboard focus, which its desktop keeps (one window at a time).
#pragma once

#include "headless_desktop.h"

namespace kx {

template <class Base>
class HeadlessWindow : public Base {
 public:
  explicit HeadlessWindow(HeadlessDesktop& desktop, Window* parent)
      : desktop_(desktop), parent_(parent) {
    desktop_.Register(this);
  }
  ~HeadlessWindow() override { desktop_.Unregister(this); }
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  void SetRect(const Rect& r) override {
    rect_ = r;
    RectChanged();
  }
  Rect GetRect() const override { return rect_; }
  void Show(bool show) override { shown_ = show; }
  bool IsShown() const override { return shown_; }
  void Enable(bool enable) override { enabled_ = enable; }
  bool IsEnabled() const override { return enabled_; }
  void SetFocus() override { desktop_.SetFocusWindow(this); }
  bool HasFocus() const override { return desktop_.FocusWindow() == this; }
  void SetFont(const Font& font) override { font_ = font; }

  const Font& GetWindowFont() const { return font_; }
  Window* Parent() const { return parent_; }
  HeadlessDesktop& Desktop() const { return desktop_; }

 protected:
  virtual void RectChanged() {}

 private:
  HeadlessDesktop& desktop_;
  Window* parent_;
  Rect rect_;
  bool shown_ = true, enabled_ = true;
  Font font_;
};

}  // namespace kx
