// Batch command 32805: the batch's families extracted into the transfer file its option 1
// names (extract_option.h), with the file dialog, the append and overwrite questions and the
// next-volume question through the transfer presenters (transfer_ui.h).
#pragma once

namespace kx::clist {

struct BatchRun;

bool Extract(BatchRun& run);

}  // namespace kx::clist
