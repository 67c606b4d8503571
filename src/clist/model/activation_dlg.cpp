/*
 * Turns a state and a year into the dialog's fields and the typed year back into a number.
 */
#include "activation_dlg.h"

#include "clist/filters/keyword_data.h"
#include "suite/help.h"

namespace kx::clist {

CCLInactivateDlg::CCLInactivateDlg(int s, int y)
    : state(s), year(y == kNoYear ? std::string() : std::to_string(y)) {}

void CCLInactivateDlg::Help() const { KorvaxHelp(kHelpTopic); }

int CCLInactivateDlg::Year() const { return int(LeadingInteger(year)); }

}  // namespace kx::clist
