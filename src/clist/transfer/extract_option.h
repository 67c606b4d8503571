// Option 1 of an extraction batch (360 bytes, as CBatchCtrlRdr::ReadOption gives it: its
// length in the first 4 bytes, then the block from its flag on).
//
//  off  width  field
//   10   2     all sections (with 12, read as one 32-bit value: non-zero means all sections)
//   12   2     the year-range choice (it also means all sections)
//   16   4     file mode: 0 create (asking before overwriting), 1 append, 99 ask with the dialog
//   20 340     target path (NUL-terminated)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "suite/byte_layout.h"

namespace kx::clist {

struct ExtractOption {
  static constexpr size_t kSize = 360;
  static constexpr size_t kAllSections = 10, kYearRange = 12, kMode = 16, kPath = 20;
  static constexpr size_t kPathWidth = kSize - kPath;
  enum Mode : int32_t { kCreate = 0, kAppend = 1, kAskFile = 99 };

  uint8_t bytes[kSize] = {};

  bool AllSections() const { return GetLE32(bytes + kAllSections) != 0; }
  bool YearRange() const { return GetLE16(bytes + kYearRange) != 0; }
  int32_t FileMode() const { return int32_t(GetLE32(bytes + kMode)); }
  std::string Path() const { return GetFixedText(bytes + kPath, kPathWidth); }

  void SetAllSections(bool on) { PutLE16(bytes + kAllSections, on ? 1 : 0); }
  void SetYearRange(bool on) { PutLE16(bytes + kYearRange, on ? 1 : 0); }
  void SetFileMode(int32_t m) { PutLE32(bytes + kMode, uint32_t(m)); }
  void SetPath(std::string_view p) { PutFixedText(bytes + kPath, kPathWidth - 1, p); }
};
static_assert(sizeof(ExtractOption) == ExtractOption::kSize);

}  // namespace kx::clist
