// The client batch actions of the dispatch table (batch_dispatch.cpp). Each returns true when
// it ran to the end of the batch, false when it was cancelled or could not run.
#pragma once

#include "batch_action.h"

namespace kx::clist {

bool ChangeStatusAction(BatchRun& run);        // 32928, 32929
bool ChangeUserIdAction(BatchRun& run);        // 32922
bool MarkEfileCodesAction(BatchRun& run);      // 32802
bool PrintClientListAction(BatchRun& run);     // 32920, 33413
bool DeleteClientsAction(BatchRun& run);       // 33452
bool BatchDeleteClientsAction(BatchRun& run);  // 33454

}  // namespace kx::clist
