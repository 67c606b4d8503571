#include "sum_rec.h"

namespace kx {

void SumRec_t::SetFlagFields(bool restricted, int relationship, bool french, int province) {
  uint32_t f = Flags() & ~0x7FFu;
  f |= (restricted ? 1u : 0u) | (uint32_t(relationship & 7) << 1) | (french ? 1u << 4 : 0u) |
       (uint32_t(province & 0x3F) << 5);
  SetFlags(f);
}

}  // namespace kx
