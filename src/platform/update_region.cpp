/*
 * Keeps the waiting rectangles clipped to the client area, skipping one that a single earlier
 * rectangle covers, with one erase flag for the whole list. Scroll rebuilds the list through Add.
 */
#include "update_region.h"

#include <cstdlib>

namespace kx {

void UpdateRegion::Add(const Rect& r, bool erase) {
  Rect inside = r.Intersect(Rect::FromSize(client_));
  if (inside.IsEmpty()) return;
  for (const Rect& have : rects_)
    if (have.Intersect(inside) == inside) {  // already waiting
      erase_ = erase_ || erase;
      return;
    }
  rects_.push_back(inside);
  erase_ = erase_ || erase;
}

void UpdateRegion::Scroll(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  std::vector<Rect> moved;
  moved.swap(rects_);
  bool erase = erase_;
  erase_ = false;
  // Add clips again, so a rectangle moved out vanishes, and erasing survives only if one stays.
  for (const Rect& r : moved) Add(r.Offset(dx, dy), erase);
  const int32_t w = client_.cx, h = client_.cy;
  if (std::abs(int64_t(dx)) >= w || std::abs(int64_t(dy)) >= h) {
    Add(Rect::FromSize(client_), false);
    return;
  }
  // With height 100 and dy -16, the strip runs from 84 to 100.
  if (dy < 0) Add({0, h + dy, w, h}, false);
  if (dy > 0) Add({0, 0, w, dy}, false);
  if (dx < 0) Add({w + dx, 0, w, h}, false);
  if (dx > 0) Add({0, 0, dx, h}, false);
}

void UpdateRegion::Clear() {
  rects_.clear();
  erase_ = false;
}

Rect UpdateRegion::Bounds() const {
  Rect b;
  for (const Rect& r : rects_) b = b.Union(r);
  return b;
}

}  // namespace kx
