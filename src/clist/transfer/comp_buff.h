// Compression of transfer-file record data (the zlib format) and its check value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::clist {

// Compresses `n` bytes into `out` (room for `cap` bytes); false when the result does not fit
// (the data is then stored as it is). `outLen` receives the compressed length.
bool CompBuff(const uint8_t* in, size_t n, uint8_t* out, size_t cap, size_t* outLen);
// Expands compressed data; true only when it expands to exactly `expected` bytes, which must
// fit in `cap`.
bool DecompBuff(const uint8_t* in, size_t n, uint8_t* out, size_t cap, size_t expected);

// The standard CRC-32 of the bytes ("123456789" gives 0xCBF43926).
uint32_t XferCrc32(const uint8_t* data, size_t n);

}  // namespace kx::clist
