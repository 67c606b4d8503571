/*
 * Writes the parts of the client record that need more than one plain store: the split T1 name,
 * and bit fields that share a 16-bit word with other bits.
 */
#include "kx_db_rec.h"

namespace kx {

void KxDbRec_t::SetT1Name(std::string_view surname, std::string_view given) {
  uint8_t* p = bytes + kName;
  PutFixedText(p, kT1SurnameWidth, surname);
  // The given name starts at its own place even when the surname is short.
  for (size_t i = surname.size(); i < kT1SurnameWidth; ++i) p[i] = ' ';
  PutFixedText(p + kT1SurnameWidth, kNameWidth - kT1SurnameWidth, given);
}

void KxDbRec_t::SetRelationship(int r) {
  uint16_t w = GetLE16(bytes + kFamilyWord);
  // Clears bits 12 to 14 and puts the new value there, leaving the rest: 3 becomes 0x3000. Only
  // the low three bits of r are kept.
  w = uint16_t((w & ~(7u << 12)) | (uint16_t(r & 7) << 12));
  PutLE16(bytes + kFamilyWord, w);
}

void KxDbRec_t::SetRestricted(bool on) {
  uint16_t w = GetLE16(bytes + kFlagWord);
  w = uint16_t(on ? (w | 1u) : (w & ~1u));
  PutLE16(bytes + kFlagWord, w);
}

void KxDbRec_t::SetStatusVariant(int v) {
  uint16_t w = GetLE16(bytes + kFlagWord);
  // The mask is 0x1F8, so bit 0, the restricted flag, survives; 5 is stored as 0x28.
  w = uint16_t((w & ~(0x3Fu << 3)) | (uint16_t(v & 0x3F) << 3));
  PutLE16(bytes + kFlagWord, w);
}

}  // namespace kx
