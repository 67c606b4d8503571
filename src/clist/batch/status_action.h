// The action codes of a status change: what each does to a client's status bits, which history
// notes it adds and which e-file states it writes, for the federal and the provincial return.
#pragma once

#include <cstdint>

namespace kx::clist {

struct StatusAction {
  int code = 0;
  // Bits set or cleared whatever return is selected.
  uint32_t set = 0, clear = 0;
  // Bits of the federal (provincial) return, when that return is selected.
  uint32_t fedSet = 0, fedClear = 0, provSet = 0, provClear = 0;
  int fedNote = 0, provNote = 0, note = 0;  // history notes (0: none); `note` always
  int fedState = 0, provState = 0;          // e-file states (0: none)
  // Codes 1, 5 and 6: everything but `keep` is cleared, and the client leaves both queues.
  bool reset = false;
  uint32_t keep = 0;
};

// The action of a code; a code in no row changes no status bit (code 0 is handled apart).
const StatusAction& StatusActionFor(unsigned code);

// The codes of the status change batches, by the index in the header's reserve value 1:
// command 32928 (999 outside 0-9, or 19 with the print-queue flag) and 32929 (0 outside 0-5).
unsigned StatusBatchCode(int command, int index, bool printQueueFlag);

}  // namespace kx::clist
