/*
 * Converts texts through Unicode code points. Towards Windows-1252, each UTF-8 character is
 * decoded and then looked up as a byte, with a question mark when either step fails; the other
 * way, each byte has a code point and is simply encoded. Both directions use the table kHigh, by
 * index one way and by search the other, so they stay inverse.
 */
#include "cp1252.h"

#include <cstdint>

namespace kx {
namespace {

// Unicode of the bytes 0x80 to 0x9F; the rest of the upper half equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

uint32_t ByteToUnicode(uint8_t b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

// The byte of a Unicode character, or -1 when Windows-1252 has none.
int UnicodeToByte(uint32_t u) {
  // U+0080 to U+009F are left to the table: U+0081 is found there and gives 0x81, while U+0080 is
  // not and gives -1.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int(u);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u) return 0x80 + i;
  return -1;
}

void AppendUtf8(std::string& out, uint32_t u) {
  if (u < 0x80) {
    out.push_back(char(u));
  } else if (u < 0x800) {
    out.push_back(char(0xC0 | (u >> 6)));
    out.push_back(char(0x80 | (u & 0x3F)));
  } else {
    // Three bytes are enough, as the largest code point in the table is 0x2122, written E2 84 A2.
    out.push_back(char(0xE0 | (u >> 12)));
    out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(char(0x80 | (u & 0x3F)));
  }
}

// Decodes one UTF-8 character at s[i]; returns its length, 0 when malformed.
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t* u) {
  uint8_t b = uint8_t(s[i]);
  size_t len;
  uint32_t min;
  if (b < 0x80) {
    *u = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    len = 2, min = 0x80, *u = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, min = 0x800, *u = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, *u = b & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    uint8_t c = uint8_t(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    *u = (*u << 6) | (c & 0x3F);
  }
  // The minimum refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must
  // reach.
  if (*u < min || *u > 0x10FFFF || (*u >= 0xD800 && *u <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8, bool* lossless) {
  std::string out;
  out.reserve(utf8.size());
  bool exact = true;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t u = 0;
    size_t len = DecodeUtf8(utf8, i, &u);
    int b = len ? UnicodeToByte(u) : -1;
    if (b < 0) {
      exact = false;
      out.push_back('?');
    } else {
      out.push_back(char(b));
    }
    // Malformed input advances by one byte only, so a valid character right after it is kept: C3
    // followed by "(" gives "?(".
    i += len ? len : 1;
  }
  if (lossless) *lossless = exact;
  return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) AppendUtf8(out, ByteToUnicode(uint8_t(c)));
  return out;
}

}  // namespace kx
