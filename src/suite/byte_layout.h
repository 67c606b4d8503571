// Little-endian integers and fixed-width texts inside a byte block.
// Every fixed record type of the suite reads and writes its fields through these,
// at the offsets it names once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kx {

inline uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// A fixed-width text: the characters up to the first NUL or the full width.
inline std::string_view FixedTextView(const uint8_t* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  return std::string_view(reinterpret_cast<const char*>(p), n);
}
inline std::string GetFixedText(const uint8_t* p, size_t width) {
  return std::string(FixedTextView(p, width));
}

// Stores at most `width` characters; a shorter text is terminated and the rest zeroed.
inline void PutFixedText(uint8_t* p, size_t width, std::string_view text) {
  size_t n = text.size() < width ? text.size() : width;
  std::memcpy(p, text.data(), n);
  if (n < width) std::memset(p + n, 0, width - n);
}

}  // namespace kx
