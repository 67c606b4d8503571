// Flag sets of 32 bits numbered from the most significant: bit n is 0x80000000 >> n.
// Numbers outside 0-31 name no bit.
#pragma once

#include <cstdint>

namespace kx::clist {

constexpr uint32_t FlagBitMask(int n) { return n >= 0 && n < 32 ? 0x80000000u >> n : 0; }
constexpr void SetFlagBit(int n, uint32_t& set) { set |= FlagBitMask(n); }
constexpr void ClearFlagBit(int n, uint32_t& set) { set &= ~FlagBitMask(n); }
constexpr bool TestFlagBit(int n, uint32_t set) { return (set & FlagBitMask(n)) != 0; }

}  // namespace kx::clist
