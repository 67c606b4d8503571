// Reading and writing a batch control file through its file descriptor: whole reads and
// writes that retry on interruption, and the file's size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::clist::batch_io {

// Reads up to `size` bytes at `pos`; the count read (short only at the end of the file), or -1.
long ReadAt(int fd, int64_t pos, void* buffer, size_t size);
// Writes all `size` bytes at the descriptor's position (or at `pos` when not negative, leaving
// the position as it was); false on a short write or an error.
bool WriteAll(int fd, const void* data, size_t size, int64_t pos = -1);
// The file's size in bytes, or -1.
int64_t FileSize(int fd);

}  // namespace kx::clist::batch_io
