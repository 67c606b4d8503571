// The wait cursor without a screen: counts how often it was shown and whether it shows now.
#pragma once

#include "wait_cursor.h"

namespace kx {

class HeadlessWaitCursor : public WaitCursor {
 public:
  void Begin() override;
  void End() override;  // an End without a Begin is counted, and changes nothing else

  bool Showing() const { return depth_ > 0; }
  int Depth() const { return depth_; }
  // Times the cursor appeared (an outermost Begin).
  int Shown() const { return shown_; }
  int UnmatchedEnds() const { return unmatched_; }

 private:
  int depth_ = 0, shown_ = 0, unmatched_ = 0;
};

}  // namespace kx
