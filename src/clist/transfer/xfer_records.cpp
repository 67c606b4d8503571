/*
 * Converts between the tag enum and the tag bytes of a transfer file, and between a database
 * record and an "EXC" member record. Most fields are copied as raw bytes at fixed offsets. The
 * role is the exception: it occupies three bits of a packed word in the database record but a full
 * int32 in the member record.
 */
#include "clist/transfer/xfer_records.h"

#include <cstring>

#include "suite/kx_db_rec.h"

namespace kx::clist {

namespace {
// Indexed by XferTag, so the order must follow the enum: kMember is 3 and gives "EXC".
constexpr std::string_view kTags[] = {"", "EXF", "EXY", "EXC", "EXP", "EXR", "EXA", "EXT", "EXX"};
}

std::string_view XferTagText(XferTag tag) { return kTags[int(tag)]; }

XferTag XferTagOf(const uint8_t* tag4) {
  if (tag4[3] != 0) return XferTag::kUnknown;
  // Starts at 1 because entry 0 belongs to kUnknown and has no three letters to compare.
  for (int i = 1; i < int(std::size(kTags)); ++i)
    if (std::memcmp(tag4, kTags[i].data(), 3) == 0) return XferTag(i);
  return XferTag::kUnknown;
}

// The tag must be a real kind, since three letters are always copied.
void XferRecHead::Put(uint8_t* rec, uint32_t length, XferTag tag) {
  PutLE32(rec + kLength, length);
  std::string_view t = XferTagText(tag);
  std::memcpy(rec + kTag, t.data(), 3);
  rec[kTag + 3] = 0;
}

XferMemberRec XferMemberRec::From(const uint8_t* db, bool allSections) {
  XferMemberRec m;
  XferRecHead::Put(m.bytes, kSize, XferTag::kMember);
  auto copy32 = [&](size_t to, size_t from) { std::memcpy(m.bytes + to, db + from, 4); };
  copy32(kFileId, KxDbRec_t::kFileId);
  copy32(kClient, KxDbRec_t::kClient);
  m.bytes[kAllSections] = allSections ? 1 : 0;
  m.bytes[kOne] = 1;
  copy32(kReserved52, kDbReserved52);
  // The role is in bits 12-14: a word of 0x2ABC gives 2.
  PutLE32(m.bytes + kRole, (GetLE16(db + KxDbRec_t::kFamilyWord) >> 12) & 7);
  std::memcpy(m.bytes + kUser, db + KxDbRec_t::kUser, kUserWidth);
  copy32(kNumber, KxDbRec_t::kNumber);
  copy32(kDate, KxDbRec_t::kDate);
  // The name's first 16 bytes, then its last 4 (database record offset 24).
  std::memcpy(m.bytes + kName, db + KxDbRec_t::kName, KxDbRec_t::kNameWidth);
  return m;
}

// Overwrites only the carried fields; other bytes of db stay as the caller left them, and the
// all-sections flag is not written back.
void XferMemberRec::FillDbRec(uint8_t* db) const {
  auto copy32 = [&](size_t to, size_t from) { std::memcpy(db + to, bytes + from, 4); };
  copy32(KxDbRec_t::kFileId, kFileId);
  copy32(KxDbRec_t::kClient, kClient);
  copy32(kDbReserved52, kReserved52);
  std::memcpy(db + KxDbRec_t::kUser, bytes + kUser, kUserWidth);
  copy32(KxDbRec_t::kNumber, kNumber);
  copy32(KxDbRec_t::kDate, kDate);
  std::memcpy(db + KxDbRec_t::kName, bytes + kName, KxDbRec_t::kNameWidth);
  uint16_t word = GetLE16(db + KxDbRec_t::kFamilyWord);
  // Replaces bits 12-14 only: role 2 turns 0x5ABC into 0x2ABC. Masking the role with 7 keeps a
  // larger value out of bit 15.
  word = uint16_t((word & ~(7u << 12)) | (uint32_t(Role() & 7) << 12));
  PutLE16(db + KxDbRec_t::kFamilyWord, word);
}

}  // namespace kx::clist
