// The byte layouts of a transfer file: the volume header at the start of every volume, and the
// records that follow it. A record starts with its total length (int32, these 4 bytes
// included) and a tag of three letters and a NUL. Records may run on from one volume into the
// next.
//
// Volume header (56 bytes):
//  off  width  field
//    0   4     signature of the return type (XferSignature)
//    4   4     creation time of the set (the same in every volume)
//    8   2     volume number, from 1
//   11   1     1 when the set continues on a further volume
//   12  20     user id of the extracting user (NUL-padded)
//   32   1     format character "-"
//   54   2     number of clients in the extraction batch
//
// Records:
//   "EXF" 12  int32 file id: a family begins
//   "EXY" 12  int32 tax year of the following members' data
//   "EXC" 58  a member (XferMemberRec)
//   "EXP" 12  int32 plan index 0-6 of the following records
//   "EXR" 32 + data  one family-file record of the member (XferDataHead, then the data)
//   "EXA" 32 + data  the family's own record (section 14)
//   "EXT" 12  int32 number of batch entries of the family: the family ends
//   "EXX"  8  the reading ends here
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "suite/byte_layout.h"

namespace kx::clist {

// The first 4 bytes of every volume, by return type (1 T1 .. 4 T5013).
constexpr uint32_t XferSignature(int plan) { return 0xAEAEAEBEu + uint32_t(plan - 1); }
// The return type of a signature; 0 for none.
constexpr int XferPlanOfSignature(uint32_t sig) {
  return sig >= 0xAEAEAEBEu && sig <= 0xAEAEAEC1u ? int(sig - 0xAEAEAEBEu) + 1 : 0;
}

struct XferVolumeHeader {
  static constexpr size_t kSize = 56;
  static constexpr size_t kSignature = 0, kCreated = 4, kVolume = 8, kContinues = 11,
                          kUser = 12, kFormat = 32, kClients = 54;
  static constexpr size_t kUserWidth = 20;
  static constexpr char kFormatChar = '-';

  uint8_t bytes[kSize] = {};

  uint32_t Signature() const { return GetLE32(bytes + kSignature); }
  void SetSignature(uint32_t v) { PutLE32(bytes + kSignature, v); }
  uint32_t Created() const { return GetLE32(bytes + kCreated); }
  void SetCreated(uint32_t v) { PutLE32(bytes + kCreated, v); }
  int Volume() const { return GetLE16(bytes + kVolume); }
  void SetVolume(int v) { PutLE16(bytes + kVolume, uint16_t(v)); }
  bool Continues() const { return bytes[kContinues] != 0; }
  void SetContinues(bool on) { bytes[kContinues] = on ? 1 : 0; }
  std::string User() const { return GetFixedText(bytes + kUser, kUserWidth); }
  void SetUser(std::string_view v) { PutFixedText(bytes + kUser, kUserWidth, v); }
  // The format character read as a signed byte.
  int Format() const { return int(int8_t(bytes[kFormat])); }
  void SetFormat(char c) { bytes[kFormat] = uint8_t(c); }
  int Clients() const { return GetLE16(bytes + kClients); }
  void SetClients(int v) { PutLE16(bytes + kClients, uint16_t(v)); }
};
static_assert(sizeof(XferVolumeHeader) == XferVolumeHeader::kSize);

enum class XferTag { kUnknown, kFamily, kYear, kMember, kPlan, kRecord, kFamilyRecord, kEnd, kStop };

// The tag text of a record kind ("EXF" ...); empty for kUnknown.
std::string_view XferTagText(XferTag tag);
// The kind of a record from its 4 tag bytes.
XferTag XferTagOf(const uint8_t* tag4);

// What every record starts with.
struct XferRecHead {
  static constexpr size_t kSize = 8;
  static constexpr size_t kLength = 0, kTag = 4;
  // The longest record a reader takes: the record buffer.
  static constexpr uint32_t kMaxLength = 262208;

  static uint32_t Length(const uint8_t* rec) { return GetLE32(rec + kLength); }
  static void Put(uint8_t* rec, uint32_t length, XferTag tag);
};

// "EXF", "EXY", "EXP", "EXT": one int32 after the head.
struct XferIntRec {
  static constexpr size_t kSize = 12;
  static constexpr size_t kValue = 8;

  uint8_t bytes[kSize] = {};

  XferIntRec() = default;
  XferIntRec(XferTag tag, int32_t value) {
    XferRecHead::Put(bytes, kSize, tag);
    PutLE32(bytes + kValue, uint32_t(value));
  }
  static int32_t Value(const uint8_t* rec) { return int32_t(GetLE32(rec + kValue)); }
};

// "EXC": one member of the family, from its database record.
struct XferMemberRec {
  static constexpr size_t kSize = 58;
  static constexpr size_t kFileId = 8, kClient = 12, kAllSections = 16, kOne = 17,
                          kReserved52 = 18, kRole = 22, kUser = 26, kNumber = 30, kDate = 34,
                          kName = 38, kName16 = 54;
  static constexpr size_t kUserWidth = 4, kNameWidth = 16;
  // Where the database record's fields come from.
  static constexpr size_t kDbReserved52 = 52;

  uint8_t bytes[kSize] = {};

  int32_t FileId() const { return Int(kFileId); }
  int32_t Client() const { return Int(kClient); }
  bool AllSections() const { return bytes[kAllSections] == 1; }
  int32_t Reserved52() const { return Int(kReserved52); }
  int32_t Role() const { return Int(kRole); }
  std::string User() const { return GetFixedText(bytes + kUser, kUserWidth); }
  int32_t Number() const { return Int(kNumber); }
  int32_t Date() const { return Int(kDate); }
  // The 20 name bytes of the database record (offsets 38-53 and 54-57).
  const uint8_t* Name20() const { return bytes + kName; }

  // The member record of a database record (the KxDbRec_t bytes).
  static XferMemberRec From(const uint8_t* dbRec, bool allSections);
  // The database record's fields this record carries, written into a 90-byte record.
  void FillDbRec(uint8_t* dbRec) const;

 private:
  int32_t Int(size_t off) const { return int32_t(GetLE32(bytes + off)); }
};

// "EXR" and "EXA": the head of a data record; the stored data follows.
struct XferDataHead {
  static constexpr size_t kSize = 32;
  static constexpr size_t kSection = 8, kVersion = 10, kRawLength = 14, kStoredLength = 16,
                          kCompressed = 18, kRawLengthHigh = 19, kCrc = 24;
  // The largest record data: what the reader's work buffer holds.
  static constexpr uint32_t kMaxRawLength = 262140;

  uint8_t bytes[kSize] = {};

  int Section() const { return GetLE16(bytes + kSection); }
  void SetSection(int v) { PutLE16(bytes + kSection, uint16_t(v)); }
  // The revision stamp of a permanent or client data record; the year of a summary record.
  int32_t Version() const { return int32_t(GetLE32(bytes + kVersion)); }
  void SetVersion(int32_t v) { PutLE32(bytes + kVersion, uint32_t(v)); }
  uint32_t RawLength() const { return GetLE16(bytes + kRawLength) | uint32_t(bytes[kRawLengthHigh]) << 16; }
  void SetRawLength(uint32_t n) {
    PutLE16(bytes + kRawLength, uint16_t(n));
    bytes[kRawLengthHigh] = uint8_t(n >> 16);
  }
  // Only bits 0-15 of the stored length fit; readers take it from the record's length.
  int StoredLength16() const { return GetLE16(bytes + kStoredLength); }
  void SetStoredLength(uint32_t n) { PutLE16(bytes + kStoredLength, uint16_t(n)); }
  bool Compressed() const { return bytes[kCompressed] == 1; }
  void SetCompressed(bool on) { bytes[kCompressed] = on ? 1 : 0; }
  uint32_t Crc() const { return GetLE32(bytes + kCrc); }
  void SetCrc(uint32_t v) { PutLE32(bytes + kCrc, v); }
};

}  // namespace kx::clist
