// The wait cursor shown during a long operation. Begin and End nest: the cursor shows from the
// first Begin to the matching last End.
#pragma once

namespace kx {

class WaitCursor {
 public:
  virtual ~WaitCursor() = default;
  virtual void Begin() = 0;
  virtual void End() = 0;
};

// Shows the wait cursor for the life of the scope; nothing with a null cursor.
class WaitCursorScope {
 public:
  explicit WaitCursorScope(WaitCursor* cursor) : cursor_(cursor) {
    if (cursor_) cursor_->Begin();
  }
  ~WaitCursorScope() {
    if (cursor_) cursor_->End();
  }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  WaitCursor* cursor_;
};

}  // namespace kx
