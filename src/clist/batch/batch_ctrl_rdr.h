// CBatchCtrlRdr: reads a batch control file (batch_ctrl.h): its header, its option blocks and
// its client entries in the header's format. Handles are file descriptors.
//
// A damaged file is read safely: a header or an option block whose length cannot hold its own
// length and flag, or that runs past the end of the file, fails; a format-3 line without its
// NUL within 100 bytes ends the list. Every walk ends, since each block moves forward.
#pragma once

#include <cstdint>
#include <vector>

#include "batch_ctrl.h"

namespace kx::clist {

class CBatchCtrlRdr {
 public:
  CBatchCtrlRdr() = default;
  // Closes the file only when Init(path) opened it.
  ~CBatchCtrlRdr();
  // A copy reads the same handle from the same place; only the original closes a file it
  // opened, so the descriptor is never closed twice.
  CBatchCtrlRdr(const CBatchCtrlRdr& other);
  CBatchCtrlRdr& operator=(const CBatchCtrlRdr& other);

  // Opens the file read-only and reads its marker and header; `error` gets 0, the system's
  // error number, kBatchErrMarker or kBatchErrDamaged.
  bool Init(const char* path, int* error);
  // The same on an open handle, which the reader never closes.
  bool Init(int handle, int* error);

  // The header as read (zero before Init or after a wrong marker).
  const _tag_BatchCtrl_t* GetBatchCtrl() const { return &header_; }

  // Reads option block n (from 1) into `buffer`: zeroed, its first 4 bytes `size`, then up to
  // size - 4 bytes of the block from its flag byte on. False without options, when the chain
  // ends before block n or a block is damaged.
  bool ReadOption(void* buffer, unsigned size, unsigned n);
  // The length stored in option block n (from 1); false as ReadOption.
  bool OptionLength(unsigned n, uint32_t* length);
  // Whether the whole option chain can be read (always true without options); afterwards the
  // first client entry is known.
  bool OptionChainIntact();

  // The first entry (after the whole option chain) and the ones after it. `code` and `text`
  // may be null; the text is cut to textSize - 1 characters and terminated.
  bool GetFirstClient(long* fileId, long* clientId, char* code, char* text, unsigned textSize);
  bool GetNextClient(long* fileId, long* clientId, char* code, char* text, unsigned textSize);
  bool GetFirstClient(long* fileId, long* clientId, char* code);
  bool GetNextClient(long* fileId, long* clientId, char* code);
  // Kept for callers of the old interface: always false.
  bool GetFirstClient(long* clientId, char* code);
  bool GetNextClient(long* clientId, char* code);

  int GetFileHandle() const { return handle_; }
  // Where the first client entry starts in the file; -1 until the option chain was walked.
  int64_t FirstClientPosition() const { return firstClient_; }

 private:
  void Close();
  // Reads `size` bytes at `pos` through the read-ahead buffer; the count read.
  long Read(int64_t pos, void* out, size_t size);
  // Walks the option chain to block n; copies it to `buffer` when given. Remembers the first
  // entry's position when it passes the last block.
  bool WalkOptions(unsigned n, void* buffer, unsigned size, uint32_t* length = nullptr);
  bool ReadEntry3(long* fileId, long* clientId, char* code, char* text, unsigned textSize);

  _tag_BatchCtrl_t header_;
  bool ownsHandle_ = false;
  int handle_ = -1;
  int64_t next_ = 0;          // the next client entry
  int64_t afterHeader_ = 0;   // the first option block
  int64_t firstClient_ = -1;  // -1 until the option chain was walked
  std::vector<uint8_t> cache_;
  int64_t cacheStart_ = 0;
};

}  // namespace kx::clist
