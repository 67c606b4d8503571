/*
 * Packs the flag word of a summary record and converts its address province between a number and
 * up to three decimal digits.
 */
#include "sum_rec.h"

namespace kx {

// Replaces bits 0 to 10 and keeps the higher ones: French with province 10 gives 16 + 320 = 336.
void SumRec_t::SetFlagFields(bool restricted, int relationship, bool french, int province) {
  uint32_t f = Flags() & ~0x7FFu;
  f |= (restricted ? 1u : 0u) | (uint32_t(relationship & 7) << 1) | (french ? 1u << 4 : 0u) |
       (uint32_t(province & 0x3F) << 5);
  SetFlags(f);
}

int SumRec_t::AddrProvince() const {
  int v = 0;
  for (size_t i = 0; i < kAddrProvinceWidth; ++i) {
    uint8_t c = bytes[kAddrProvince + i];
    if (c == 0 || c == ' ') break;
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

void SumRec_t::SetAddrProvince(int v) {
  PutFixedText(bytes + kAddrProvince, kAddrProvinceWidth,
               v > 0 && v < 1000 ? std::to_string(v) : std::string());
}

}  // namespace kx
