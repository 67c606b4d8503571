/*
 * Wraps zlib's one-call functions and keeps no state; the caller must store the original length,
 * because expanding needs it.
 */
#include "clist/transfer/comp_buff.h"

#include <zlib.h>

namespace kx::clist {

bool CompBuff(const uint8_t* in, size_t n, uint8_t* out, size_t cap, size_t* outLen) {
  // Goes in as the room in the buffer and comes back as the compressed length.
  uLongf len = uLongf(cap);
  if (compress2(out, &len, in, uLong(n), Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  *outLen = size_t(len);
  return true;
}

bool DecompBuff(const uint8_t* in, size_t n, uint8_t* out, size_t cap, size_t expected) {
  if (expected > cap) return false;
  uLongf len = uLongf(expected);
  // uncompress also refuses data that would expand beyond `expected`.
  return uncompress(out, &len, in, uLong(n)) == Z_OK && len == expected;
}

uint32_t XferCrc32(const uint8_t* data, size_t n) {
  return uint32_t(crc32(0L, data, uInt(n)));
}

}  // namespace kx::clist
