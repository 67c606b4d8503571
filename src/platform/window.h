// What every window of the platform layer offers: its place inside its parent, visibility,
// keyboard focus and font.
#pragma once

#include "font.h"
#include "geometry.h"

namespace kx {

class Window {
 public:
  virtual ~Window() = default;
  // The window's rectangle in its parent's client coordinates.
  virtual void SetRect(const Rect& r) = 0;
  virtual Rect GetRect() const = 0;
  virtual void Show(bool show) = 0;
  virtual bool IsShown() const = 0;
  virtual void Enable(bool enable) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;
  // The font of the window's own texts (titles, items, the edited text).
  virtual void SetFont(const Font& font) = 0;
};

}  // namespace kx
