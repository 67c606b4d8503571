// The option block of an export batch (option 1 of the batch control file, as
// CBatchCtrlRdr::ReadOption gives it: its first 4 bytes the size read, then the block from its
// flag byte on). One type for the two readers of the block: the print-list action reads the
// output kind at 30 and the name at 78; the exporter reads the same block without its first
// 24 bytes, so the mode at 6, the selection at 10, the append flag at 50 and the path at 54.
//
//  off  width  field
//    0   4     size read
//    4   1     flag: another option block follows
//    5  25     not used by the exports
//   30   4     output mode / kind (int32); 0 or less prints the list instead
//   34  40     column selection: bit i (bit i mod 32 of little-endian word i div 32) = tag i
//   74   4     1: append to the output file; anything else replaces it
//   78 260     output path or name, zero-terminated
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "suite/byte_layout.h"

namespace kx::clist {

struct ExportOptionBlock {
  static constexpr size_t kSize = 338;
  // Where the exporter's view of the block starts.
  static constexpr size_t kExporterView = 24;
  static constexpr size_t kMode = 30, kSelection = 34, kSelectionWidth = 40, kAppend = 74,
                          kPath = 78, kPathWidth = 260;
  static constexpr int kMaxTag = int(kSelectionWidth * 8);  // 320

  uint8_t bytes[kSize] = {};

  int32_t Mode() const { return int32_t(GetLE32(bytes + kMode)); }
  void SetMode(int32_t v) { PutLE32(bytes + kMode, uint32_t(v)); }
  bool Selected(int tag) const {
    if (tag < 0 || tag >= kMaxTag) return false;
    return (GetLE32(bytes + kSelection + 4 * (tag / 32)) >> (tag % 32)) & 1;
  }
  void Select(int tag, bool on = true) {
    if (tag < 0 || tag >= kMaxTag) return;
    uint8_t* w = bytes + kSelection + 4 * (tag / 32);
    uint32_t v = GetLE32(w), bit = 1u << (tag % 32);
    PutLE32(w, on ? v | bit : v & ~bit);
  }
  bool AnySelected() const {
    for (size_t i = 0; i < kSelectionWidth; ++i)
      if (bytes[kSelection + i]) return true;
    return false;
  }
  bool Append() const { return GetLE32(bytes + kAppend) == 1; }
  void SetAppend(bool v) { PutLE32(bytes + kAppend, v ? 1 : 0); }
  std::string Path() const { return GetFixedText(bytes + kPath, kPathWidth - 1); }
  void SetPath(std::string_view p) { PutFixedText(bytes + kPath, kPathWidth - 1, p); }
};
static_assert(sizeof(ExportOptionBlock) == ExportOptionBlock::kSize);
static_assert(ExportOptionBlock::kPath + ExportOptionBlock::kPathWidth == ExportOptionBlock::kSize);

}  // namespace kx::clist
