// CBatchCtrlWtr: writes a batch control file (batch_ctrl.h): the marker and header, option
// blocks, then the client entries in the header's format; EndClients stores the count.
// A writer on the handle of a file whose header another module wrote appends entries after
// that file's options. Handles are file descriptors.
#pragma once

#include <cstdint>

#include "batch_ctrl.h"

namespace kx::clist {

class CBatchCtrlRdr;

class CBatchCtrlWtr {
 public:
  CBatchCtrlWtr() = default;
  // Closes the file only when Init(path) opened it and asked for it.
  ~CBatchCtrlWtr();
  // A copy writes through the same handle; only the original closes a file it opened.
  CBatchCtrlWtr(const CBatchCtrlWtr& other) { *this = other; }
  CBatchCtrlWtr& operator=(const CBatchCtrlWtr& other);

  // Creates or truncates the file (read and write, owner only); `error` the system's error.
  bool Init(const char* path, bool closeOnDestroy, int* error);
  // Uses an open handle, never closed by the writer; always true.
  bool Init(int handle, int* error);

  // Writes the marker and the caller's header of `size` bytes (at least its length and flag)
  // as a sized block; sets its length and flag in the caller's structure and keeps a copy of
  // its first 72 bytes, whose count then counts the entries written.
  bool WriteBatchCtrl(_tag_BatchCtrl_t* header, unsigned size, bool optionsFollow);
  // Writes an option block of `size` bytes at the current position, its length and flag set.
  bool WriteOption(void* block, unsigned size, bool moreFollow);
  // Reads the file's header into the copy.
  bool ReadBatchCtrl();
  // Sets reserve value 0-5 of the copy; other indexes are ignored.
  void SetReserveValue(unsigned char index, int value);
  // Appends one entry in the header's format and counts it. A format-3 text must keep the line
  // within 99 characters and hold no line break.
  bool WriteClient(char code, long fileId, long clientId, const char* text);
  // Stores the header copy, with its count, back at the start of the file.
  bool EndClients();

  const _tag_BatchCtrl_t* GetBatchCtrl() const { return &header_; }
  int GetFileHandle() const { return handle_; }

 private:
  void Close();
  // The header of a file read back: the copy (length 72) and the block's stored length.
  void TakeHeader(const CBatchCtrlRdr& reader);
  // Before the first entry of a file this writer did not start: the header read back and the
  // position after the options.
  bool PositionForClients();

  int handle_ = -1;
  bool ownsHandle_ = false;
  bool closeOnDestroy_ = true;
  bool positioned_ = false;
  unsigned storedSize_ = _tag_BatchCtrl_t::kSize;  // the header block's length in the file
  _tag_BatchCtrl_t header_;
};

}  // namespace kx::clist
