// The part of a window that waits to be repainted: the rectangles invalidated since the last
// paint, kept inside the client area, and whether the background is to be erased first.
// Scrolling the window's pixels moves the waiting rectangles with them and adds the strip
// that was uncovered.
#pragma once

#include <vector>

#include "geometry.h"

namespace kx {

class UpdateRegion {
 public:
  void SetClientSize(Size client) { client_ = client; }
  // Adds the part of `r` inside the client area.
  void Add(const Rect& r, bool erase);
  void Scroll(int32_t dx, int32_t dy);
  void Clear();

  bool IsEmpty() const { return rects_.empty(); }
  bool Erase() const { return erase_; }
  // The smallest rectangle holding every waiting one: the clip box of the next paint.
  Rect Bounds() const;
  const std::vector<Rect>& Rects() const { return rects_; }

 private:
  Size client_;
  std::vector<Rect> rects_;
  bool erase_ = false;
};

}  // namespace kx
