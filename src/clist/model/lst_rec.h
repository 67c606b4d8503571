// CLstRec: the 856-byte field block of one client list row, every field ready to draw.
// It crosses module boundaries, so its offsets are part of the interface.
//
//  off  width  field                          off  width  field
//    0   1     always 0                       390   1     e-file mark "E" or blank
//    1   1     1 when the return is not       391   1     0
//              started (first code 0 or 3)    392   8     date of last activity (7 chars)
//    2   1     relationship letter H, S, D    400   8     preparer
//    3  12     client number                  408   1     "R" restricted, else blank
//   15   6     letters A to F                 409   1     0
//   21  40     display name                   410  20     first telephone
//   61  12     identification number          430  20     second telephone
//   73  11     second number text (T2, T5013) 450  20     third telephone
//   84  12     date (birth or year end)       470  30     contact text
//   96   4     age                            500  40     address line
//  100   4     client language                540  20     city
//  104   3     province of residence          560   8     postal code
//  107  50     first status text              568   3     province of the address
//  157   1     class of the first status      571   5     country
//  158  50     second status text             576  40     e-mail address
//  208   1     class of the second status     616  40     user field 2
//  209  50     third status text (T2)         656  40     user field 3
//  259  50     fourth status text (T2)        696  40     user field 4
//  309   1     class of the fourth status     736  40     user field 5
//  310  20     kind of return text            776  40     user field 6
//  330  40     memo                           816  40     e-file message text
//  370  20     reference
//
// Every field is zero before filling. A text holds at most its width and is terminated only
// when shorter; the status texts are always padded to their full 50 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "suite/byte_layout.h"

namespace kx::clist {

struct CLstRec {
  static constexpr size_t kSize = 856;

  // One field: where it is and how wide.
  struct Field {
    size_t offset, width;
  };
  static constexpr Field kLead{0, 1}, kNotStarted{1, 1}, kRelation{2, 1}, kClient{3, 12},
      kLetters{15, 6}, kName{21, 40}, kIdNumber{61, 12}, kSecondNumber{73, 11}, kDate{84, 12},
      kAge{96, 4}, kLanguage{100, 4}, kProvince{104, 3}, kStatus1{107, 50}, kClass1{157, 1},
      kStatus2{158, 50}, kClass2{208, 1}, kStatus3{209, 50}, kStatus4{259, 50},
      kClass4{309, 1}, kKind{310, 20}, kMemo{330, 40}, kReference{370, 20}, kEfile{390, 1},
      kGap391{391, 1}, kActivity{392, 8}, kPreparer{400, 8}, kRestricted{408, 1},
      kGap409{409, 1}, kPhone1{410, 20}, kPhone2{430, 20}, kPhone3{450, 20},
      kContact{470, 30}, kAddress{500, 40}, kCity{540, 20}, kPostal{560, 8},
      kAddrProvince{568, 3}, kCountry{571, 5}, kEmail{576, 40}, kUser2{616, 40},
      kUser3{656, 40}, kUser4{696, 40}, kUser5{736, 40}, kUser6{776, 40},
      kEfileMessage{816, 40};

  uint8_t bytes[kSize] = {};

  // A text field: its characters up to the first NUL or its full width.
  std::string Get(Field f) const { return GetFixedText(bytes + f.offset, f.width); }
  // Stores at most the width; a shorter text is terminated and the rest zeroed.
  void Set(Field f, std::string_view v) { PutFixedText(bytes + f.offset, f.width, v); }

  // The one-byte fields (marks, classes).
  uint8_t Byte(Field f) const { return bytes[f.offset]; }
  void SetByte(Field f, uint8_t v) { bytes[f.offset] = v; }

  void Clear() { *this = CLstRec{}; }
};
static_assert(sizeof(CLstRec) == CLstRec::kSize);
static_assert(CLstRec::kEfileMessage.offset + CLstRec::kEfileMessage.width == CLstRec::kSize);

}  // namespace kx::clist
