// CKwList: the suite's keyword dictionary. A keyword is a numbered item of client data (an
// e-mail address, a marital status, a trust's reference date) kept in a client's records as
// keyword entries (a 16-bit id, then a NUL-terminated text). The list gives a keyword's id for
// its name, its name for the id, and its dictionary entry: where the keyword is stored and
// what its values are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "byte_layout.h"

namespace kx {

// KwEntry_t: the 16-byte dictionary entry of one keyword.
//
//  off  width  field
//    0   2     keyword id
//    2   2     longest value, in characters
//    4   2     group: id of the keyword that starts each occurrence of the keyword's group
//              (an address, an officer); 0 when the keyword does not repeat
//    6   8     reserved, zero
//   14   2     attributes: bits 0-3 value kind (KwValue), bits 6-7 storage kind (KwStorage),
//              bits 8-11 the return types using it (bit 8 T1, 9 T2, 10 T3, 11 T5013)
struct KwEntry_t {
  static constexpr size_t kSize = 16;
  static constexpr size_t kId = 0, kWidth = 2, kGroup = 4, kAttributes = 14;

  uint8_t bytes[kSize] = {};

  int Id() const { return GetLE16(bytes + kId); }
  int Width() const { return GetLE16(bytes + kWidth); }
  int Group() const { return GetLE16(bytes + kGroup); }
  uint16_t Attributes() const { return GetLE16(bytes + kAttributes); }
  int ValueKind() const { return Attributes() & 0xF; }
  int StorageKind() const { return (Attributes() >> 6) & 3; }
  // plan 1 T1, 2 T2, 3 T3, 4 T5013.
  bool UsedBy(int plan) const { return plan >= 1 && plan <= 4 && (Attributes() >> (7 + plan)) & 1; }

  void Set(int id, int width, int group, int valueKind, int storageKind, unsigned planMask);
};
static_assert(sizeof(KwEntry_t) == KwEntry_t::kSize);

// Where a keyword is kept (bits 6-7 of the attributes).
enum KwStorage : int {
  kKwInDataRecord = 0,      // the client data record (record type 22)
  kKwInPermanentFixed = 1,  // a fixed field of the permanent record (record type 1)
  kKwInPermanentData = 2,   // the keyword entries of the permanent record
  kKwCalculated = 3,        // written into the client data record by the calculation
};

// What a keyword's values are (bits 0-3 of the attributes).
enum KwValue : int {
  kKwText = 0,
  kKwNumber = 1,   // a whole number, e.g. a province or a code
  kKwAmount = 2,   // dollars and cents
  kKwDate = 3,     // dd-mm-yyyy
  kKwYesNo = 4,    // "1" yes, anything else no
};

// Plan masks for KeywordDef::plans.
constexpr unsigned kKwT1 = 1, kKwT2 = 2, kKwT3 = 4, kKwT5013 = 8, kKwAllPlans = 15;

// One keyword of a dictionary table. Names are what the user types: letters, digits and "_".
struct KeywordDef {
  int id;
  const char* name;
  const char* description;  // English, Windows-1252
  int storage;              // KwStorage
  int value;                // KwValue
  int width;
  unsigned plans;
  int group = 0;
};

// The suite's own keyword table (keyword_table.cpp).
std::span<const KeywordDef> SuiteKeywordTable();

class CKwList {
 public:
  // A list of the given keywords; of two with the same id or name, the first counts.
  explicit CKwList(std::span<const KeywordDef> table);
  // The list of the suite's own table, built once.
  static const CKwList& Suite();

  // The id of the keyword named `text` (case, accents and surrounding blanks ignored; the text
  // ends at a NUL), or of the id the text spells in digits when the list knows it; 0 when none.
  int IdForKeywordString(std::string_view text) const;
  // The keyword's name; empty when the list does not know the id.
  std::string_view KeyWordForId(int id) const;
  // The keyword's English description; empty when unknown.
  std::string_view Description(int id) const;
  // The keyword's dictionary entry; null when the list does not know the id.
  const KwEntry_t* idsearch(int id) const;

  size_t size() const { return items_.size(); }
  // Every id, ascending.
  std::vector<int> Ids() const;

 private:
  struct Item {
    KwEntry_t entry;
    std::string name, description;
  };
  const Item* Find(int id) const;

  std::vector<Item> items_;  // ascending by id
  std::unordered_map<std::string, int> byName_;  // folded name -> id
};

}  // namespace kx
