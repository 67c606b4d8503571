// SumRec_t: the 676-byte summary record of one client's return for one tax year.
//
//  off  width  field
//    0   4     client number (int32)
//    4   4     file id (int32)
//    8   4     own record number in the year's summary file (uint32)
//   12   4     time of last activity (uint32 seconds)
//   16   4     preparer user id (text)
//   24   4     flags: bit 0 restricted, bits 1-3 relationship, bit 4 French client,
//              bits 5-10 province code of residence
//   30   2     year of the return data
//   34   4     status bits                    (bit meanings: status_words.h)
//   38   4     second status word
//   42   4     status adjustments; non-zero when the return is in the print queue
//   46   2     status inputs (T1: byte 46 code B, byte 47 code A; others four 4-bit codes)
//   48   4     kind of return
//   52   2     bits 0-5 status variant
//   54   1     letter flags: bits 1-6 are the letters A to F
//   60   4     social insurance or business number (int32)
//   64   4     date as yyyymmdd (birth date or year end)
//   68  60     name: T1 surname (30) then given name (30); other plans one name
//  128  40     memo (free text)
//  169  20     reference (free text)
//  189  15     first telephone
//  204  15     second telephone
//  219  15     third telephone
//  234  30     contact (free text)
//  264  30     street
//  294  20     city
//  314   7     postal code
//  322   3     province code of the address, as decimal text
//  325   5     country
//  330  40     e-mail address         370  40  user field 2        411  40  user field 3
//  452  11     T3: trust account number text
//  467  11     T2 and T5013: second number text
//  478  20     apartment
//  511  40     user field 4           552  40  user field 5        593  40  user field 6
//  634  40     e-file message text
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "byte_layout.h"

namespace kx {

struct SumRec_t {
  static constexpr size_t kSize = 676;

  // A fixed text field: where it is and how wide.
  struct Text {
    size_t offset, width;
  };
  static constexpr Text kUser{16, 4}, kName{68, 60}, kSurname{68, 30}, kGiven{98, 30},
      kMemo{128, 40}, kReference{169, 20}, kPhone1{189, 15}, kPhone2{204, 15},
      kPhone3{219, 15}, kContact{234, 30}, kStreet{264, 30}, kCity{294, 20}, kPostal{314, 7},
      kCountry{325, 5}, kEmail{330, 40}, kUser2{370, 40}, kUser3{411, 40},
      kTrustNumber{452, 11}, kSecondNumber{467, 11}, kApartment{478, 20}, kUser4{511, 40},
      kUser5{552, 40}, kUser6{593, 40}, kEfileMessage{634, 40};

  static constexpr size_t kClient = 0, kFileId = 4, kIndex = 8, kActivity = 12, kFlags = 24,
                          kYear = 30, kStatus = 34, kStatus2 = 38, kAdjust = 42, kInputs = 46,
                          kKind = 48, kVariant = 52, kLetters = 54, kNumber = 60, kDate = 64,
                          kAddrProvince = 322, kAddrProvinceWidth = 3;

  // The return's state (offsets 34 to 55: the status words, adjustments, inputs, kind of
  // return, variant and letters), what a change of the client's status moves.
  static constexpr size_t kReturnState = kStatus, kReturnStateEnd = 56;

  uint8_t bytes[kSize] = {};

  void CopyReturnState(const SumRec_t& from) {
    std::memcpy(bytes + kReturnState, from.bytes + kReturnState, kReturnStateEnd - kReturnState);
  }

  std::string Get(Text f) const { return GetFixedText(bytes + f.offset, f.width); }
  // The same characters, without a copy (good while the record lives).
  std::string_view View(Text f) const { return FixedTextView(bytes + f.offset, f.width); }
  void Set(Text f, std::string_view v) { PutFixedText(bytes + f.offset, f.width, v); }

  int32_t Client() const { return int32_t(GetLE32(bytes + kClient)); }
  void SetClient(int32_t v) { PutLE32(bytes + kClient, uint32_t(v)); }
  int32_t FileId() const { return int32_t(GetLE32(bytes + kFileId)); }
  void SetFileId(int32_t v) { PutLE32(bytes + kFileId, uint32_t(v)); }
  uint32_t Index() const { return GetLE32(bytes + kIndex); }
  void SetIndex(uint32_t v) { PutLE32(bytes + kIndex, v); }
  uint32_t Activity() const { return GetLE32(bytes + kActivity); }
  void SetActivity(uint32_t v) { PutLE32(bytes + kActivity, v); }
  uint32_t Flags() const { return GetLE32(bytes + kFlags); }
  void SetFlags(uint32_t v) { PutLE32(bytes + kFlags, v); }
  bool Restricted() const { return Flags() & 1; }
  int Relationship() const { return (Flags() >> 1) & 7; }
  bool French() const { return (Flags() >> 4) & 1; }
  int Province() const { return (Flags() >> 5) & 0x3F; }
  // Sets the flag fields together: restricted, relationship, French client, province code.
  void SetFlagFields(bool restricted, int relationship, bool french, int province);
  int Year() const { return int16_t(GetLE16(bytes + kYear)); }
  void SetYear(int v) { PutLE16(bytes + kYear, uint16_t(v)); }
  uint32_t Status() const { return GetLE32(bytes + kStatus); }
  void SetStatus(uint32_t v) { PutLE32(bytes + kStatus, v); }
  uint32_t Status2() const { return GetLE32(bytes + kStatus2); }
  void SetStatus2(uint32_t v) { PutLE32(bytes + kStatus2, v); }
  uint32_t Adjust() const { return GetLE32(bytes + kAdjust); }
  void SetAdjust(uint32_t v) { PutLE32(bytes + kAdjust, v); }
  uint16_t Inputs() const { return GetLE16(bytes + kInputs); }
  void SetInputs(uint16_t v) { PutLE16(bytes + kInputs, v); }
  // The e-file codes A to D of the status inputs for a return type (1 T1, 2 T2, 3 T3,
  // 4 T5013): T1 A is byte 47 and B byte 46; other plans A is bits 12-15 and B bits 0-3, and
  // for T2 only C bits 8-11 and D bits 4-7. Codes a plan does not have are 0.
  struct EfileCodes {
    int a = 0, b = 0, c = 0, d = 0;
  };
  EfileCodes InputCodes(int plan) const {
    const uint16_t w = Inputs();
    if (plan == 1) return {w >> 8, w & 0xFF, 0, 0};
    const bool t2 = plan == 2;
    return {(w >> 12) & 0xF, w & 0xF, t2 ? (w >> 8) & 0xF : 0, t2 ? (w >> 4) & 0xF : 0};
  }
  uint32_t Kind() const { return GetLE32(bytes + kKind); }
  void SetKind(uint32_t v) { PutLE32(bytes + kKind, v); }
  int Variant() const { return GetLE16(bytes + kVariant) & 0x3F; }
  void SetVariant(int v) { PutLE16(bytes + kVariant, uint16_t(v & 0x3F)); }
  uint8_t Letters() const { return bytes[kLetters]; }
  void SetLetters(uint8_t v) { bytes[kLetters] = v; }
  int32_t Number() const { return int32_t(GetLE32(bytes + kNumber)); }
  void SetNumber(int32_t v) { PutLE32(bytes + kNumber, uint32_t(v)); }
  int32_t Date() const { return int32_t(GetLE32(bytes + kDate)); }
  void SetDate(int32_t v) { PutLE32(bytes + kDate, uint32_t(v)); }
  // The address's province code, kept as decimal text; 0 when empty or not a number.
  int AddrProvince() const;
  void SetAddrProvince(int v);
};
static_assert(sizeof(SumRec_t) == SumRec_t::kSize);

}  // namespace kx
