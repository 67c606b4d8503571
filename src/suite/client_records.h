// The records of a family member that carry keyword entries: the permanent record (type 1: a
// 150-byte fixed part, then entries) and the client data record (type 22: a 20-byte fixed part,
// then at most 32000 bytes of entries). An entry is a 16-bit little-endian keyword id followed
// by a NUL-terminated text (Windows-1252); a byte 0xFB directly after the id is no part of the
// text.
//
// Fixed part of the permanent record (texts zero-terminated when shorter than their field):
//
//  off  width  field                                   keyword
//    4   4     preparer user id
//    8  60     name: T1 surname (30) then given name (30); other plans one name   102, 103
//   76   4     first identifier (copied into a new client data record)
//   82  11     social insurance number "999-999-999"  107
//   94  10     date of birth "dd-mm-yyyy"             108
//  104   2     marital status                          701
//  106   1     sex "M" or "F"                          702
//  107   1     language "1" English, "2" French        704
//  108   2     province of residence (letters)         703
//  110   2     relationship in the family              705
//  112   4     status bits (bit 0: changed by a batch, bit 7: printed)
//  120   4     revision stamp (below; copied into a new client data record)
//  124   1     "1" for a restricted client: only its preparer sees and changes it   706
//  126   1     flags: bit value 2 the operating-name flag (T2, T5013)   103
//  134   2     processing options (a copy's records are adjusted in them)
//
// Fixed part of the client data record: 0 client number (int32), 4 preparer number (int16),
// 6 the permanent record's first identifier, 10 the revision stamp, 14 the status bits (the
// word the summary record keeps at its offset 34).
//
// Revision stamp (int32): when the record was last changed, in seconds since 1970, and always
// at least one more than the stamp it had, so that of two copies of a record the one changed
// later carries the greater stamp, whichever installation changed it. 0: never stamped (a
// record stored before stamps were kept). Every change through Write stamps the record; a
// merge keeps the stamp a record came with. The merge's "keep the newer" compares them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class CFamFile;

// Calls visit(id, text) for each entry of a run of keyword entries, in order, until it returns
// false. Reading never goes past `length`: an entry cut short is given as far as it goes and
// ends the run.
template <typename Visit>
void ForEachKeywordEntry(const uint8_t* data, size_t length, Visit visit) {
  size_t i = 0;
  while (i + 2 <= length) {
    int id = data[i] | data[i + 1] << 8;
    i += 2;
    if (i < length && data[i] == 0xFB) ++i;
    size_t start = i;
    while (i < length && data[i] != 0) ++i;
    std::string_view text(reinterpret_cast<const char*>(data + start), i - start);
    if (!visit(id, text)) return;
    if (i >= length) return;
    ++i;  // the NUL
  }
}

// The text of the first entry of keyword `id` in a run of entries; nothing when there is none.
std::optional<std::string> FirstKeywordValue(const uint8_t* data, size_t length, int id);

class ClientRecord {
 public:
  static constexpr int kPermanentType = 1, kDataType = 22;
  static constexpr size_t kPermanentKeywordStart = 150, kDataKeywordStart = 20;
  // The most bytes of entries a record holds: the client data record's limit; for the
  // permanent record, what the smallest buffer it is read into (16150 bytes) leaves.
  static constexpr size_t kDataKeywordRoom = 32000, kPermanentKeywordRoom = 16000;

  // A fixed text field: where it is and how wide.
  struct Text {
    size_t offset, width;
  };
  // The permanent record's fixed fields (table above).
  struct Perm {
    static constexpr Text kUser{4, 4}, kName{8, 60}, kSurname{8, 30}, kGiven{38, 30},
        kSin{82, 11}, kBirthDate{94, 10}, kMarital{104, 2}, kSex{106, 1}, kLanguage{107, 1},
        kProvince{108, 2}, kRelation{110, 2}, kRestricted{124, 1};
    static constexpr size_t kIdent1 = 76, kStatus = 112, kRevision = 120, kFlags = 126,
                            kOptions = 134;
    static constexpr uint8_t kFlagOperatingName = 2;
  };
  // The client data record's fixed fields.
  struct Data {
    static constexpr size_t kClient = 0, kPreparer = 4, kIdent1 = 6, kRevision = 10,
                            kStatus = 14;
  };

  // Where the entries of a record type start and how many bytes of them it holds (0 and 0 for
  // a type without entries).
  static size_t KeywordStart(int type);
  static size_t KeywordRoom(int type);

  // An empty record of `type`: the fixed part zero, no entries.
  explicit ClientRecord(int type = kPermanentType);

  // Member `client`'s record of `type` from a family file, whole: kBtrOk, kBtrNotFound when the
  // member has none (`out` is then empty), or the file's failure. A stored record shorter than
  // its fixed part reads as if completed with zeros.
  static int Read(CFamFile& fam, int32_t client, int type, ClientRecord* out);
  // Stamps the record (Stamp) and hands it to the family file; its next Commit stores it.
  void Write(CFamFile& fam, int32_t client);

  // The revision stamp of a stored record of `type` (0 when the type has none or the record
  // is too short to hold it), and the stamp it takes when changed now.
  static int32_t RevisionOf(int type, const uint8_t* data, size_t length);
  static void StampRevision(int type, uint8_t* data, size_t length);
  int32_t Revision() const { return RevisionOf(type_, bytes_.data(), bytes_.size()); }
  void Stamp() { StampRevision(type_, bytes_.data(), bytes_.size()); }

  int Type() const { return type_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Fixed fields; a field outside the fixed part of this record's type reads empty and is not
  // written.
  std::string Get(Text f) const;
  void Set(Text f, std::string_view v);
  uint8_t Byte(size_t offset) const;
  void SetByte(size_t offset, uint8_t v);
  uint32_t LE32(size_t offset) const;
  void SetLE32(size_t offset, uint32_t v);
  uint16_t LE16(size_t offset) const;
  void SetLE16(size_t offset, uint16_t v);

  // Appends an entry. False, and nothing appended, when the id is not 1 to 65535, the text
  // holds a NUL, or the entries would take more than the record's room.
  bool Add(int id, std::string_view text);
  // The run of entries.
  const uint8_t* Entries() const { return bytes_.data() + start_; }
  size_t EntriesLength() const { return bytes_.size() - start_; }
  // The text of the first entry of keyword `id`; nothing when there is none.
  std::optional<std::string> Value(int id) const;
  // Every entry in order.
  std::vector<std::pair<int, std::string>> EntryList() const;

 private:
  bool InFixedPart(size_t offset, size_t width) const { return offset + width <= start_; }

  int type_;
  size_t start_;
  std::vector<uint8_t> bytes_;
};

}  // namespace kx
