// CBatchProgressDlg: the progress of a long walk or a batch, as the user sees it (a count, the
// current client, log lines) and the user's cancel. Implementations: a headless one that
// records everything (tests), a terminal one, and the desktop window.
#pragma once

#include <string>

namespace kx {

class CBatchProgressDlg {
 public:
  virtual ~CBatchProgressDlg() = default;
  // Lets the user interface handle pending events (repaint, the cancel button, Ctrl+C).
  virtual void CheckForMessages() = 0;
  // The user asked to stop.
  virtual bool GetCancelled() const = 0;
};

}  // namespace kx
