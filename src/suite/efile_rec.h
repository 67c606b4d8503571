// EfileRec_t: a family member's e-file record (record type 30 of its family file), as far as
// the list reads and changes it. A stored record shorter than 100 bytes is not used.
//
//  off  width  field
//   66   4     e-file queue bits: bits 0-1 the federal return, bits 2-3 the provincial (1: queued)
//   74   2     T1: byte 74 the provincial e-file state, byte 75 the federal;
//              other plans: one word, the federal state in bits 12-15, the provincial in bits 0-3
#pragma once

#include <cstdint>
#include <vector>

#include "byte_layout.h"

namespace kx {

struct EfileRec_t {
  static constexpr int kType = 30;
  static constexpr size_t kMinSize = 100;
  static constexpr size_t kQueueBits = 66, kStates = 74;

  // The record as stored, at least kMinSize bytes when usable.
  std::vector<uint8_t> bytes;

  bool Usable() const { return bytes.size() >= kMinSize; }

  uint32_t QueueBits() const { return GetLE32(bytes.data() + kQueueBits); }
  void SetQueueBits(uint32_t v) { PutLE32(bytes.data() + kQueueBits, v); }

  // The federal and provincial states of return type `plan` (1 T1).
  int FederalState(int plan) const {
    return plan == 1 ? bytes[kStates + 1] : GetLE16(bytes.data() + kStates) >> 12;
  }
  int ProvincialState(int plan) const {
    return plan == 1 ? bytes[kStates] : GetLE16(bytes.data() + kStates) & 0xF;
  }
  void SetFederalState(int plan, int state) {
    if (plan == 1) {
      bytes[kStates + 1] = uint8_t(state);
      return;
    }
    uint16_t w = GetLE16(bytes.data() + kStates);
    PutLE16(bytes.data() + kStates, uint16_t((w & 0x0FFF) | (state & 0xF) << 12));
  }
  void SetProvincialState(int plan, int state) {
    if (plan == 1) {
      bytes[kStates] = uint8_t(state);
      return;
    }
    uint16_t w = GetLE16(bytes.data() + kStates);
    PutLE16(bytes.data() + kStates, uint16_t((w & 0xFFF0) | (state & 0xF)));
  }
};

}  // namespace kx
