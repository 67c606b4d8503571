/*
 * Collects list entries in memory and writes them as one binary file: a header with the count, the
 * language and one more byte, then the packed entries. Entry appends, Bytes assembles the image
 * and Write stores it.
 */
#include "clist/batch/tax_list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "clist/batch/batch_file_io.h"
#include "suite/byte_layout.h"

namespace kx::clist {

std::string TaxListFile::PathFor(const std::string& folder, const std::string& userId) {
  // Trailing spaces and zero bytes are padding, so an id of "ADM  " names KX#LADM. The folder has
  // to end with its separator, as none is added.
  std::string user = userId;
  while (!user.empty() && (user.back() == ' ' || user.back() == '\0')) user.pop_back();
  return folder + "KX#L" + user;
}

void TaxListFile::Entry(const TaxListEntry& e) {
  uint8_t b[kEntrySize];
  b[0] = uint8_t(e.role);
  PutLE32(b + 1, uint32_t(e.fileId));
  PutLE32(b + 5, uint32_t(e.client));
  body_.insert(body_.end(), b, b + kEntrySize);
  ++entries_;
}

std::vector<uint8_t> TaxListFile::Bytes() const {
  std::vector<uint8_t> out(kHeaderSize + body_.size());
  // A count set explicitly wins over the number of entries added.
  PutLE16(out.data(), countSet_ ? count_ : uint16_t(entries_));
  out[2] = uint8_t(language_);
  out[3] = byte_;
  std::copy(body_.begin(), body_.end(), out.begin() + kHeaderSize);
  return out;
}

bool TaxListFile::Write(const std::string& path, std::string* why) const {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  const std::vector<uint8_t> b = Bytes();
  const bool ok = batch_io::WriteAll(fd, b.data(), b.size());
  // errno is read before close, which may overwrite it.
  if (!ok) *why = std::strerror(errno);
  // close stands first so that it also runs after a failed write.
  return ::close(fd) == 0 && ok;
}

}  // namespace kx::clist
