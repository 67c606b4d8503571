// The status summary in the desktop window: a modeless dialog whose grid fills while the count
// runs and the rest of the window stays usable; E-mail is enabled when the count ends, closing
// stops the count at once.
#pragma once

#include <functional>

class QWidget;

namespace kx::clist {
class CStatSumDlg;
}

namespace kx::host {

// Shows the dialog, counts, and returns once the dialog is closed. `print` prints the counted
// summary (the Print button; unset: the button stays off).
void RunStatusSummary(QWidget* parent, clist::CStatSumDlg& model, char lang,
                      std::function<void()> print);

}  // namespace kx::host
