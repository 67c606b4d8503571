/*
 * Counts nested Begin and End calls; only the outermost Begin is an appearance.
 */
#include "headless_wait_cursor.h"

namespace kx {

void HeadlessWaitCursor::Begin() {
  if (depth_++ == 0) ++shown_;
}

void HeadlessWaitCursor::End() {
  if (depth_ == 0) ++unmatched_;
  else --depth_;
}

}  // namespace kx
