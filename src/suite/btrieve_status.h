// Result codes of the client database's record files, as the suite's callers know them.
#pragma once

namespace kx {

enum BtrStatus : int {
  kBtrOk = 0,
  kBtrNotFound = 4,      // no record with that key value or client number
  kBtrDuplicate = 5,     // a unique key value (the client number) is already used
  kBtrInvalidKey = 6,    // no key of that number
  kBtrEndOfFile = 9,     // no further record in that direction
  kBtrInvalidPosition = 43,  // no record at that physical position
  kBtrBufferShort = 22,  // the caller's buffer is shorter than the record; the start was copied
  kBtrIoError = 2,       // the storage failed (the library's log says why)
};

}  // namespace kx
