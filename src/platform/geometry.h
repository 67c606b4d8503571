// Points, sizes and rectangles in pixels, as window code measures them. A rectangle includes
// its left and top edges and excludes its right and bottom ones, so its width is right - left
// and a rectangle whose right is not beyond its left (or bottom beyond top) is empty.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kx {

struct Point {
  int32_t x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t cx = 0, cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  static Rect FromSize(Size s) { return {0, 0, s.cx, s.cy}; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  Size GetSize() const { return {Width(), Height()}; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  Rect Offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // The common part; an empty rectangle (all zero) when there is none.
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  Rect Union(const Rect& o) const {
    if (IsEmpty()) return o.IsEmpty() ? Rect{} : o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kx
