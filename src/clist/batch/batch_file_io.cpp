/*
 * Moves whole blocks between memory and a file descriptor, looping because one system call may
 * transfer fewer bytes than asked for.
 */
#include "batch_file_io.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::clist::batch_io {

long ReadAt(int fd, int64_t pos, void* buffer, size_t size) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, out + done, size - done, off_t(pos + int64_t(done)));
    // A signal may interrupt the call before any byte moves; the same range is then tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? long(done) : -1;
    if (n == 0) break;
    done += size_t(n);
  }
  return long(done);
}

bool WriteAll(int fd, const void* data, size_t size, int64_t pos) {
  const auto* in = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    // Only the negative `pos` branch moves the descriptor's position, so successive appends follow
    // each other.
    ssize_t n = pos < 0 ? ::write(fd, in + done, size - done)
                        : ::pwrite(fd, in + done, size - done, off_t(pos + int64_t(done)));
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, otherwise the loop could spin without progress.
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

int64_t FileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return int64_t(st.st_size);
}

}  // namespace kx::clist::batch_io
