// The row context of the open list: what the row fill needs, taken from the module's settings
// and the suite's strings and user-id service.
#pragma once

#include "row_fill.h"
#include "clist/common/settings.h"

namespace kx::clist {

// `queueMode` is the row builder's: 0, 1 print queue, 5 e-file queue.
RowContext RowContextFor(const Settings& settings, int queueMode);

}  // namespace kx::clist
