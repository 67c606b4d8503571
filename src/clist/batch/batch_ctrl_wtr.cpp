/*
 * Writes the marker, a header block, option blocks and client entries in sequence, so the order of
 * calls is the order of bytes in the file. A file opened by path needs WriteBatchCtrl, then its
 * options, then WriteClient. On a handle, the first WriteClient can instead find the end of an
 * existing option chain through CBatchCtrlRdr and continue there. Entries are counted in header_,
 * and the count reaches the file with EndClients.
 */
#include "batch_ctrl_wtr.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "batch_ctrl_rdr.h"
#include "batch_file_io.h"

namespace kx::clist {
namespace {

constexpr unsigned kBlockHead = 5;
constexpr int kLineMax = 99;  // a reader takes a line of at most this many characters

// Sets a sized block's length and continuation flag in the caller's bytes; null when the block
// cannot hold them.
uint8_t* SizedBlock(void* block, unsigned size, bool flag) {
  if (!block || size < kBlockHead) return nullptr;
  auto* bytes = static_cast<uint8_t*>(block);
  PutLE32(bytes, size);
  bytes[4] = flag ? 1 : 0;
  return bytes;
}

}  // namespace

CBatchCtrlWtr::~CBatchCtrlWtr() { Close(); }

CBatchCtrlWtr& CBatchCtrlWtr::operator=(const CBatchCtrlWtr& other) {
  if (this == &other) return *this;
  Close();
  handle_ = other.handle_;
  ownsHandle_ = false;
  closeOnDestroy_ = other.closeOnDestroy_;
  positioned_ = other.positioned_;
  storedSize_ = other.storedSize_;
  header_ = other.header_;
  return *this;
}

void CBatchCtrlWtr::Close() {
  // Without closeOnDestroy_ the descriptor is let go still open; the caller must have taken it
  // from GetFileHandle to close it.
  if (ownsHandle_ && closeOnDestroy_ && handle_ >= 0) ::close(handle_);
  ownsHandle_ = false;
  handle_ = -1;
}

bool CBatchCtrlWtr::Init(const char* path, bool closeOnDestroy, int* error) {
  Close();
  positioned_ = false;
  int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  handle_ = fd;
  ownsHandle_ = true;
  closeOnDestroy_ = closeOnDestroy;
  if (error) *error = 0;
  return true;
}

bool CBatchCtrlWtr::Init(int handle, int* error) {
  Close();
  handle_ = handle;
  positioned_ = false;
  if (error) *error = 0;
  return true;
}

bool CBatchCtrlWtr::WriteBatchCtrl(_tag_BatchCtrl_t* header, unsigned size, bool optionsFollow) {
  uint8_t* bytes = SizedBlock(header, size, optionsFollow);
  if (!bytes || handle_ < 0) return false;
  header_ = _tag_BatchCtrl_t{};
  std::memcpy(header_.bytes, bytes, std::min<unsigned>(size, _tag_BatchCtrl_t::kSize));
  // The copy says 72 while storedSize_ keeps the real length, say 100, which EndClients puts back.
  header_.SetLength(_tag_BatchCtrl_t::kSize);
  header_.SetCount(0);  // counts the entries this writer writes
  storedSize_ = size;
  if (::lseek(handle_, 0, SEEK_SET) < 0) return false;
  if (!batch_io::WriteAll(handle_, kBatchMarker, kBatchMarkerSize) ||
      !batch_io::WriteAll(handle_, bytes, size))
    return false;
  positioned_ = true;
  return true;
}

// moreFollow is not checked against the blocks written: the last one needs false, or a reader
// takes the first entry for another option.
bool CBatchCtrlWtr::WriteOption(void* block, unsigned size, bool moreFollow) {
  uint8_t* bytes = SizedBlock(block, size, moreFollow);
  return bytes && handle_ >= 0 && batch_io::WriteAll(handle_, bytes, size);
}

void CBatchCtrlWtr::TakeHeader(const CBatchCtrlRdr& reader) {
  header_ = *reader.GetBatchCtrl();
  storedSize_ = unsigned(std::max<int32_t>(header_.Length(), int32_t(kBlockHead)));
  header_.SetLength(_tag_BatchCtrl_t::kSize);
}

bool CBatchCtrlWtr::ReadBatchCtrl() {
  CBatchCtrlRdr reader;
  if (!reader.Init(handle_, nullptr)) return false;
  TakeHeader(reader);
  return true;
}

// WriteBatchCtrl and PositionForClients replace the copy, so a value set before them is lost; one
// set later reaches the file with EndClients.
void CBatchCtrlWtr::SetReserveValue(unsigned char index, int value) {
  header_.SetReserve(index, value);
}

bool CBatchCtrlWtr::PositionForClients() {
  if (ownsHandle_) return false;
  CBatchCtrlRdr reader;
  if (!reader.Init(handle_, nullptr) || !reader.OptionChainIntact()) return false;
  TakeHeader(reader);
  // Writing starts where the chain ends; entries left from an earlier run go.
  int64_t start = reader.FirstClientPosition();
  // With a 72-byte header and options of 30 and 9 bytes, start is 8 + 72 + 30 + 9 = 119. ftruncate
  // leaves the file position alone, hence the seek.
  if (::ftruncate(handle_, off_t(start)) != 0 || ::lseek(handle_, off_t(start), SEEK_SET) < 0)
    return false;
  header_.SetCount(0);
  positioned_ = true;
  return true;
}

bool CBatchCtrlWtr::WriteClient(char code, long fileId, long clientId, const char* text) {
  if (handle_ < 0) return false;
  if (!positioned_ && !PositionForClients()) return false;
  uint8_t entry[9];
  int32_t f = int32_t(fileId), c = int32_t(clientId);
  bool ok;
  switch (header_.Format()) {
    case 1:
      PutLE32(entry, uint32_t(f));
      PutLE32(entry + 4, uint32_t(c));
      ok = batch_io::WriteAll(handle_, entry, 8);
      break;
    case 2:
      entry[0] = uint8_t(code);
      PutLE32(entry + 1, uint32_t(f));
      PutLE32(entry + 5, uint32_t(c));
      ok = batch_io::WriteAll(handle_, entry, 9);
      break;
    case 3: {
      // A zero code would put the NUL first, and the reader takes an empty line as the end of the
      // list.
      if (!code) return false;
      const char* t = text ? text : "";
      if (std::strpbrk(t, "\r\n")) return false;
      char line[kLineMax + 2];
      int n = std::snprintf(line, sizeof line, "%c %8.8ld %8.8ld,%s\r\n", code, fileId,
                            clientId, t);
      // snprintf returns the full length even when it cuts. With eight-digit ids the line is 20 +
      // text + 2, so 77 characters give 99 and pass, 78 give 100 and fail.
      if (n < 0 || n > kLineMax) return false;
      ok = batch_io::WriteAll(handle_, line, size_t(n) + 1);  // with its NUL
      break;
    }
    default:
      return false;
  }
  if (ok) header_.SetCount(header_.Count() + 1);
  return ok;
}

bool CBatchCtrlWtr::EndClients() {
  if (handle_ < 0) return false;
  _tag_BatchCtrl_t stored = header_;
  stored.SetLength(int32_t(storedSize_));
  // Bytes of a longer header block past the first 72 stay as they are in the file.
  size_t size = std::min<size_t>(storedSize_, _tag_BatchCtrl_t::kSize);
  return batch_io::WriteAll(handle_, stored.bytes, size, kBatchMarkerSize);
}

}  // namespace kx::clist
