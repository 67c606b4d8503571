/*
 * Reads a batch file from a descriptor in layers: a marker, a header block, an optional chain of
 * option blocks, then client entries. Init checks marker and header and notes where the header
 * ends; without options the entries start right there, otherwise WalkOptions must reach the block
 * whose flag is 0 to learn firstClient_. GetFirstClient runs that walk when needed and sets next_,
 * which GetNextClient then moves forward. Entries come through the read-ahead cache, while header
 * and options are read from the file directly.
 */
#include "batch_ctrl_rdr.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "batch_file_io.h"

namespace kx::clist {
namespace {

constexpr size_t kReadAhead = 64 * 1024;
constexpr unsigned kLineRead = 100;   // a format-3 line is read in one piece of this size
constexpr unsigned kBlockHead = 5;    // length and flag of a sized block
constexpr unsigned kWholeChain = 9999;

bool MarkerMatches(const uint8_t* p) {
  for (unsigned i = 0; i < kBatchMarkerSize; ++i)
    if (std::toupper(p[i]) != std::toupper(static_cast<unsigned char>(kBatchMarker[i])))
      return false;
  return true;
}

// A decimal number with an optional sign; `p` moves past it. Values beyond a long are held at
// its limits.
long ParseNumber(const char*& p) {
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    int d = *p - '0';
    // The test comes before the multiplication, so v * 10 + d cannot overflow. With a 64-bit long,
    // 922337203685477580 followed by 7 still fits exactly; followed by 8 it is held at LONG_MAX,
    // and further digits keep it there.
    v = v > (LONG_MAX - d) / 10 ? LONG_MAX : v * 10 + d;
  }
  return negative ? -v : v;
}

void SkipBlanks(const char*& p) {
  while (*p == ' ') ++p;
}

}  // namespace

CBatchCtrlRdr::~CBatchCtrlRdr() { Close(); }

CBatchCtrlRdr::CBatchCtrlRdr(const CBatchCtrlRdr& other) { *this = other; }

CBatchCtrlRdr& CBatchCtrlRdr::operator=(const CBatchCtrlRdr& other) {
  if (this == &other) return *this;
  Close();
  header_ = other.header_;
  handle_ = other.handle_;
  ownsHandle_ = false;
  next_ = other.next_;
  afterHeader_ = other.afterHeader_;
  firstClient_ = other.firstClient_;
  cache_.clear();
  return *this;
}

void CBatchCtrlRdr::Close() {
  if (ownsHandle_ && handle_ >= 0) ::close(handle_);
  ownsHandle_ = false;
  handle_ = -1;
}

bool CBatchCtrlRdr::Init(const char* path, int* error) {
  Close();
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  bool ok = Init(fd, error);
  // Set only now, because Init(fd) calls Close, which clears the flag. It is set after a failure
  // too, so the descriptor still gets closed.
  ownsHandle_ = true;
  return ok;
}

bool CBatchCtrlRdr::Init(int handle, int* error) {
  if (handle != handle_) Close();
  handle_ = handle;
  header_ = _tag_BatchCtrl_t{};
  next_ = afterHeader_ = 0;
  firstClient_ = -1;
  cache_.clear();
  auto fail = [&](int e) {
    if (error) *error = e;
    return false;
  };
  if (::lseek(handle, 0, SEEK_SET) < 0) return fail(errno);
  uint8_t head[kBatchMarkerSize + kBlockHead];
  long n = batch_io::ReadAt(handle, 0, head, sizeof head);
  if (n < 0) return fail(errno ? errno : EIO);
  if (n < long(kBatchMarkerSize) || !MarkerMatches(head)) return fail(kBatchErrMarker);
  if (n < long(sizeof head)) return fail(kBatchErrDamaged);
  // Read as signed, so a stored 0xFFFFFFF8 becomes -8 and fails the minimum below; 64 bits keep
  // the sum with the marker size from overflowing.
  int64_t length = int32_t(GetLE32(head + kBatchMarkerSize));
  int64_t size = batch_io::FileSize(handle);
  if (length < kBlockHead || kBatchMarkerSize + length > size) return fail(kBatchErrDamaged);
  // A 44-byte header fills 44 bytes and leaves the rest zero; a 100-byte one gives its first 72,
  // and the next block is still looked for at 8 + 100 = 108.
  size_t take = size_t(std::min<int64_t>(length, _tag_BatchCtrl_t::kSize));
  if (batch_io::ReadAt(handle, kBatchMarkerSize, header_.bytes, take) != long(take)) {
    header_ = _tag_BatchCtrl_t{};
    return fail(kBatchErrDamaged);
  }
  afterHeader_ = kBatchMarkerSize + length;
  next_ = afterHeader_;
  if (!header_.OptionsFlag()) firstClient_ = afterHeader_;
  if (error) *error = 0;
  return true;
}

long CBatchCtrlRdr::Read(int64_t pos, void* out, size_t size) {
  if (handle_ < 0 || pos < 0) return -1;
  int64_t end = cacheStart_ + int64_t(cache_.size());
  // The whole range must be cached: with 65536 bytes cached from 0, a 9-byte read at 65530 would
  // end at 65539, so the cache is refilled from 65530.
  if (cache_.empty() || pos < cacheStart_ || pos + int64_t(size) > end) {
    // Refill from `pos`; a short fill means the end of the file.
    cache_.resize(std::max(kReadAhead, size));
    long n = batch_io::ReadAt(handle_, pos, cache_.data(), cache_.size());
    if (n < 0) {
      cache_.clear();
      return -1;
    }
    cache_.resize(size_t(n));
    cacheStart_ = pos;
    end = pos + n;
  }
  size_t avail = size_t(std::min<int64_t>(int64_t(size), end - pos));
  std::memcpy(out, cache_.data() + (pos - cacheStart_), avail);
  return long(avail);
}

bool CBatchCtrlRdr::WalkOptions(unsigned n, void* buffer, unsigned size, uint32_t* blockLength) {
  if (handle_ < 0 || !header_.OptionsFlag() || n == 0) return false;
  cache_.clear();
  int64_t fileSize = batch_io::FileSize(handle_);
  int64_t pos = afterHeader_;
  for (unsigned i = 1;; ++i) {
    uint8_t head[kBlockHead];
    if (batch_io::ReadAt(handle_, pos, head, sizeof head) != long(sizeof head)) return false;
    int64_t length = int32_t(GetLE32(head));
    if (length < kBlockHead || pos + length > fileSize) return false;  // a damaged chain
    bool last = head[4] == 0;
    // Noted before the test for n, so that asking for the last block also reveals where the
    // entries start.
    if (last) firstClient_ = pos + length;
    if (i == n) {
      if (blockLength) *blockLength = uint32_t(length);
      if (buffer) {
        std::memset(buffer, 0, size);
        PutLE32(static_cast<uint8_t*>(buffer), size);
        // For size 16, a 20-byte block gives min(12, 16) = 12 bytes, cut at the buffer's end; an
        // 8-byte block gives 4, and bytes 8 to 15 stay zero.
        size_t take = size_t(std::min<int64_t>(int64_t(size) - 4, length - 4));
        if (batch_io::ReadAt(handle_, pos + 4, static_cast<uint8_t*>(buffer) + 4, take) !=
            long(take))
          return false;
      }
      return true;
    }
    if (last) return false;
    pos += length;
  }
}

bool CBatchCtrlRdr::ReadOption(void* buffer, unsigned size, unsigned n) {
  if (!buffer || size < 4) return false;
  return WalkOptions(n, buffer, size);
}

bool CBatchCtrlRdr::OptionLength(unsigned n, uint32_t* length) {
  return length && WalkOptions(n, nullptr, 0, length);
}

bool CBatchCtrlRdr::OptionChainIntact() {
  if (handle_ < 0) return false;
  if (!header_.OptionsFlag()) return true;
  // Cleared so that an earlier walk cannot answer; the walk's own result is ignored, since it is
  // false for a chain shorter than 9999 blocks.
  firstClient_ = -1;
  WalkOptions(kWholeChain, nullptr, 0);
  return firstClient_ >= 0;
}

bool CBatchCtrlRdr::GetFirstClient(long* fileId, long* clientId, char* code, char* text,
                                   unsigned textSize) {
  if (handle_ < 0) return false;
  if (firstClient_ < 0) WalkOptions(kWholeChain, nullptr, 0);
  if (firstClient_ < 0) return false;
  if (code) *code = 0;
  if (text && textSize) *text = 0;
  cache_.clear();
  if (::lseek(handle_, firstClient_, SEEK_SET) < 0) return false;
  next_ = firstClient_;
  return GetNextClient(fileId, clientId, code, text, textSize);
}

bool CBatchCtrlRdr::GetNextClient(long* fileId, long* clientId, char* code, char* text,
                                  unsigned textSize) {
  // After OptionChainIntact alone, next_ still points at the first option block; the last test
  // keeps that block from being read as an entry until GetFirstClient has run.
  if (handle_ < 0 || firstClient_ < 0 || next_ < firstClient_) return false;
  int format = header_.Format();
  if (format == 3) return ReadEntry3(fileId, clientId, code, text, textSize);
  if (format != 1 && format != 2) return false;
  uint8_t entry[9];
  size_t size = format == 2 ? 9 : 8;
  long n = Read(next_, entry, size);
  if (n != long(size)) return false;
  const uint8_t* ids = entry + (format == 2 ? 1 : 0);
  if (code && format == 2) *code = char(entry[0]);
  if (fileId) *fileId = int32_t(GetLE32(ids));
  if (clientId) *clientId = int32_t(GetLE32(ids + 4));
  next_ += int64_t(size);
  return true;
}

bool CBatchCtrlRdr::ReadEntry3(long* fileId, long* clientId, char* code, char* text,
                               unsigned textSize) {
  char line[kLineRead + 1];
  long n = Read(next_, line, kLineRead);
  if (n <= 0) return false;
  const char* nul = static_cast<const char*>(std::memchr(line, 0, size_t(n)));
  if (!nul) return false;  // no NUL within the line's room: a damaged entry
  size_t len = size_t(nul - line);
  if (len == 0) return false;
  // Moves by this line only, not by the 100 bytes asked for: "A 00000012 00000345,Smith" with CR,
  // LF and NUL takes 28. Done before parsing, so a malformed line is passed and the next call
  // reads the one after it.
  next_ += int64_t(len) + 1;
  const char* p = line;
  char c = *p++;
  if (!*p) return false;
  SkipBlanks(p);
  long f = ParseNumber(p);
  SkipBlanks(p);
  long cl = ParseNumber(p);
  while (*p == ' ' || *p == ',') ++p;
  // An entry with empty text still has its line break here; a line that ends right after the ids
  // is refused.
  if (!*p) return false;
  if (code) *code = c;
  if (fileId) *fileId = f;
  if (clientId) *clientId = cl;
  if (text && textSize) {
    size_t t = std::strcspn(p, "\r\n");
    t = std::min<size_t>(t, textSize - 1);
    std::memcpy(text, p, t);
    text[t] = 0;
  }
  return true;
}

bool CBatchCtrlRdr::GetFirstClient(long* fileId, long* clientId, char* code) {
  return GetFirstClient(fileId, clientId, code, nullptr, 0);
}
bool CBatchCtrlRdr::GetNextClient(long* fileId, long* clientId, char* code) {
  return GetNextClient(fileId, clientId, code, nullptr, 0);
}
bool CBatchCtrlRdr::GetFirstClient(long*, char*) { return false; }
bool CBatchCtrlRdr::GetNextClient(long*, char*) { return false; }

}  // namespace kx::clist
