// The tax-list file "%sKX#L%s" (working folder, user id without trailing blanks) that hands the
// calculation engine its list of family members:
//
//  off  width  field
//    0   2     number of member entries (uint16)
//    2   1     the module's language code ("E" or "F")
//    3   1     the setup's tax-list byte (offset 993)
//    4   ...   groups: a plan letter ("A" + plan - 1, blank for none), then member entries
//
// Member entry (9 bytes): role ("A" head, "S" spouse, "D" dependant, blank other), file id
// (int32), client id (int32).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx::clist {

struct TaxListEntry {
  char role = ' ';
  int32_t fileId = 0, client = 0;
};

class TaxListFile {
 public:
  static constexpr size_t kHeaderSize = 4, kEntrySize = 9;
  static std::string PathFor(const std::string& folder, const std::string& userId);

  TaxListFile(char language, uint8_t taxListByte) : language_(language), byte_(taxListByte) {}
  void PlanLetter(char letter) { body_.push_back(letter); }
  void Entry(const TaxListEntry& e);
  // Overrides the count written (the number of entries by default).
  void SetCount(uint16_t count) { count_ = count; countSet_ = true; }
  int Entries() const { return entries_; }
  std::vector<uint8_t> Bytes() const;
  // Creates or truncates the file; false with the system's reason.
  bool Write(const std::string& path, std::string* why) const;

 private:
  char language_;
  uint8_t byte_;
  std::vector<uint8_t> body_;
  int entries_ = 0;
  uint16_t count_ = 0;
  bool countSet_ = false;
};

// The plan letter of a plan 1-6 ("A" to "F"); blank for none.
inline char PlanLetter(int plan) { return plan >= 1 && plan <= 6 ? char('A' + plan - 1) : ' '; }

}  // namespace kx::clist
