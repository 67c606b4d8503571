// FilterRec_t: one list filter, the 230-byte record kept in the setup block (entries 1-9) or
// built by the catalogue (the others). Integers little-endian, texts 8-bit and NUL-terminated
// within their field.
//
//  off  width  field
//    0   2     lead: two blanks (entries 10-12: one blank, the name starts at 1)
//    2  38     name
//   40   1     NUL
//   41   4     user id, blank-padded; "*" and blanks = any user
//   45   1     NUL
//   46   5     status items (1-28), 0 = empty slot     | status area 46-58; 0xFF at
//   51   1     reserved                                 | 58 marks the whole area unset
//   52   1     status mode 0-4                          |
//   53   6     reserved                                 |
//   59   7     reserved
//   66   4     criteria flags (kFlt... below)
//   70   2     days from (int16)   | days since the last change; -9999 = not set
//   72   2     days to (int16)     |
//   74   4     date from (int32)   | day numbers; -9999 = not set
//   78   4     date to (int32)     |
//   82   4     reserved
//   86   8     keyword ids, 4 x int16: negative = must not have; 1, 2 = English, French
//   94   4     reserved
//   98   8     keyword values, 4 x int16: 0 = any value
//  106   4     reserved
//  110 120     expression, at most 119 characters; empty or "*..." = none
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "suite/byte_layout.h"

namespace kx::clist {

// Criteria flags (offset 66).
constexpr uint32_t kFltUser = 0x0001, kFltStatus = 0x0002, kFltDays = 0x0004,
                   kFltDates = 0x0008, kFltKeywords = 0x0010, kFltExpression = 0x0020,
                   kFltEfileQueue = 0x1000, kFltPrintQueue = 0x2000;

// A bound of the day and date ranges that is not set.
constexpr int32_t kFilterUnset = -9999;

struct FilterRec_t {
  static constexpr size_t kSize = 230;
  static constexpr size_t kLead = 0, kName = 2, kNameEnd = 40, kUser = 41, kUserEnd = 45,
                          kStatusItems = 46, kStatusMode = 52, kStatusMarker = 58,
                          kFlags = 66, kDaysFrom = 70, kDaysTo = 72, kDateFrom = 74,
                          kDateTo = 78, kKeywordIds = 86, kKeywordValues = 98,
                          kExpression = 110, kLast = 229;
  static constexpr size_t kNameWidth = 38, kUserWidth = 4, kStatusSlots = 5,
                          kStatusAreaWidth = 13, kKeywordSlots = 4, kExpressionWidth = 120,
                          kMaxExpression = 119;
  // The parts stored apart in the setup block.
  static constexpr size_t kHeadWidth = 110, kOlderWidth = 98;
  static constexpr uint8_t kUnsetMarker = 0xFF;

  uint8_t bytes[kSize] = {};

  // Name from offset 2 up to its NUL (leading blanks kept).
  std::string Name() const { return GetFixedText(bytes + kName, kNameWidth); }
  // Blank-padded to the full 38 characters.
  void SetName(std::string_view name);
  // Predefined entries 10-12: one blank, then the name from offset 1 (at most 39 characters).
  void SetNameAtOne(std::string_view name);
  // The name as shown: leading blanks skipped, from offset 1 when byte 1 is not a blank.
  std::string DisplayName() const;

  std::string UserId() const { return GetFixedText(bytes + kUser, kUserWidth); }
  void SetUserId(std::string_view id) { PutFixedText(bytes + kUser, kUserWidth, id); }
  bool AnyUser() const { return bytes[kUser] == '*'; }

  int StatusItem(int slot) const { return bytes[kStatusItems + size_t(slot)]; }
  void SetStatusItem(int slot, int item) { bytes[kStatusItems + size_t(slot)] = uint8_t(item); }
  int StatusMode() const { return bytes[kStatusMode]; }
  void SetStatusMode(int mode) { bytes[kStatusMode] = uint8_t(mode); }
  bool StatusAreaUsed() const;
  bool StatusAreaMarkedUnset() const { return bytes[kStatusMarker] == kUnsetMarker; }
  void ClearStatusArea();

  uint32_t Flags() const { return GetLE32(bytes + kFlags); }
  void SetFlags(uint32_t f) { PutLE32(bytes + kFlags, f); }
  bool Has(uint32_t flag) const { return (Flags() & flag) != 0; }

  int DaysFrom() const { return int16_t(GetLE16(bytes + kDaysFrom)); }
  int DaysTo() const { return int16_t(GetLE16(bytes + kDaysTo)); }
  void SetDays(int from, int to);
  int32_t DateFrom() const { return int32_t(GetLE32(bytes + kDateFrom)); }
  int32_t DateTo() const { return int32_t(GetLE32(bytes + kDateTo)); }
  void SetDates(int32_t from, int32_t to);

  int KeywordId(int slot) const { return int16_t(GetLE16(bytes + kKeywordIds + 2 * size_t(slot))); }
  int KeywordValue(int slot) const {
    return int16_t(GetLE16(bytes + kKeywordValues + 2 * size_t(slot)));
  }
  void SetKeyword(int slot, int id, int value);

  // The expression up to its NUL (at most 120 bytes are read).
  std::string Expression() const { return GetFixedText(bytes + kExpression, kExpressionWidth); }
  // Stores at most 119 characters and a NUL.
  void SetExpression(std::string_view text);
  // The expression's first character is neither NUL nor "*".
  bool ExpressionUsed() const { return bytes[kExpression] != 0 && bytes[kExpression] != '*'; }
  // The expression as a terminated text (byte 229 is always NUL in a normalised record).
  const char* ExpressionText() const { return reinterpret_cast<const char*>(bytes + kExpression); }

  bool operator==(const FilterRec_t&) const = default;
};
static_assert(sizeof(FilterRec_t) == FilterRec_t::kSize);

}  // namespace kx::clist
