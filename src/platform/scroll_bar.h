// Scroll bars with 32-bit ranges. A bar holds a range min..max, a page (the part one screen
// shows) and a position. The largest position the user can reach, the scroll limit, is
// max - page + 1 (max when the page is 0); positions are kept within min..limit.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kx {

enum class Bar : uint8_t { Horizontal, Vertical };

// The requests a bar makes of its window.
enum ScrollCode : int32_t {
  kScrollLineUp = 0,     // line up or left
  kScrollLineDown = 1,   // line down or right
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,  // the thumb was dropped at the passed position
  kScrollThumbTrack = 5,     // the thumb is being dragged; the bar's track position follows it
  kScrollTop = 6,
  kScrollBottom = 7,
  kScrollEnd = 8,            // the user let go of the bar
  kScrollNone = 255,
};

struct ScrollBarInfo {
  int32_t min = 0, max = 0;
  int32_t page = 0;
  int32_t pos = 0;
  int32_t trackPos = 0;  // where the thumb is while dragged; else the position

  int32_t Limit() const {
    int64_t limit = page > 0 ? int64_t(max) - page + 1 : int64_t(max);
    return int32_t(std::clamp<int64_t>(limit, min, std::max(min, max)));
  }
  int32_t Clamp(int32_t p) const { return std::clamp(p, min, Limit()); }
};

}  // namespace kx
