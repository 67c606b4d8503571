// KxDbRec_t: the 90-byte client database record, one per client of a return type and year.
//
//  off  width  field
//    0   4     client number (int32), key 0
//    4   4     preparer user id (text)            \ key 4 = user id + name
//    8  20     name (T1: surname 10, given 10)    / key 1 = name
//   28   4     file id (int32), key 2 (families)
//   32   4     social insurance or business number (int32), key 3
//   36   4     date as yyyymmdd: birth date (T1) or year end (int32), key 5
//   40   4     time of last activity (uint32 seconds), key 6
//   44   4     reserved, zero
//   48   4     summary index (uint32): the client's record number in the summary files, key 7
//   52  22     reserved, zero
//   74   2     family word: bits 12-14 relationship (1 head, 2 spouse, 3 dependant, 4 other)
//   76   2     flag word: bit 0 restricted, bits 3-8 status variant
//   78  12     reserved, zero
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "byte_layout.h"

namespace kx {

struct KxDbRec_t {
  static constexpr size_t kSize = 90;
  static constexpr size_t kClient = 0, kUser = 4, kName = 8, kFileId = 28, kNumber = 32,
                          kDate = 36, kActivity = 40, kSumIndex = 48, kFamilyWord = 74,
                          kFlagWord = 76;
  static constexpr size_t kUserWidth = 4, kNameWidth = 20, kT1SurnameWidth = 10;
  // Where the key text (user id followed by name) starts.
  static constexpr size_t kKeyText = kUser;

  uint8_t bytes[kSize] = {};

  int32_t Client() const { return int32_t(GetLE32(bytes + kClient)); }
  void SetClient(int32_t v) { PutLE32(bytes + kClient, uint32_t(v)); }
  std::string User() const { return GetFixedText(bytes + kUser, kUserWidth); }
  void SetUser(std::string_view v) { PutFixedText(bytes + kUser, kUserWidth, v); }
  std::string Name() const { return GetFixedText(bytes + kName, kNameWidth); }
  void SetName(std::string_view v) { PutFixedText(bytes + kName, kNameWidth, v); }
  // T1 names: the surname in the first 10 characters, the given name in the next 10.
  void SetT1Name(std::string_view surname, std::string_view given);
  int32_t FileId() const { return int32_t(GetLE32(bytes + kFileId)); }
  void SetFileId(int32_t v) { PutLE32(bytes + kFileId, uint32_t(v)); }
  int32_t Number() const { return int32_t(GetLE32(bytes + kNumber)); }
  void SetNumber(int32_t v) { PutLE32(bytes + kNumber, uint32_t(v)); }
  int32_t Date() const { return int32_t(GetLE32(bytes + kDate)); }
  void SetDate(int32_t v) { PutLE32(bytes + kDate, uint32_t(v)); }
  uint32_t Activity() const { return GetLE32(bytes + kActivity); }
  void SetActivity(uint32_t v) { PutLE32(bytes + kActivity, v); }
  uint32_t SumIndex() const { return GetLE32(bytes + kSumIndex); }
  void SetSumIndex(uint32_t v) { PutLE32(bytes + kSumIndex, v); }
  int Relationship() const { return (GetLE16(bytes + kFamilyWord) >> 12) & 7; }
  void SetRelationship(int r);
  bool Restricted() const { return bytes[kFlagWord] & 1; }
  void SetRestricted(bool on);
  int StatusVariant() const { return (GetLE16(bytes + kFlagWord) >> 3) & 0x3F; }
  void SetStatusVariant(int v);
};
static_assert(sizeof(KxDbRec_t) == KxDbRec_t::kSize);

}  // namespace kx
