// The suite's enumerated-value classes, as far as this module holds them: an item of an
// enumeration, the manager of the enumeration sets and texts, and a set with its filters.
#pragma once

#include <cstdint>

namespace kx::clist {

class EnumItem {
 public:
  static constexpr uint8_t kRestrictOnePerKwPerGrp = 0x01, kOtherText = 0x02;

  EnumItem() = default;
  EnumItem(unsigned handle, uint8_t accelCol, uint8_t flags)
      : handle_(handle), accelCol_(accelCol), flags_(flags) {}

  unsigned GetHandle() const { return handle_; }
  uint8_t GetAccelCol() const { return accelCol_; }
  uint8_t GetFlags() const { return flags_; }
  bool IsRestrictOnePerKwPerGrp() const { return flags_ & kRestrictOnePerKwPerGrp; }
  bool IsOtherText() const { return flags_ & kOtherText; }

 private:
  unsigned handle_ = 0;
  uint8_t accelCol_ = 0, flags_ = 0;
};

class EnumMgr {
 public:
  EnumMgr() = default;
  EnumMgr(int sets, int texts) : sets_(sets), texts_(texts) {}

  // Set and text numbers start at 1: valid when 0 < n < the count.
  bool IsValidSet(int n) const { return n > 0 && n < sets_; }
  bool IsValidTextIdx(int n) const { return n > 0 && n < texts_; }
  int SetCount() const { return sets_; }
  int TextCount() const { return texts_; }

 private:
  int sets_ = 0, texts_ = 0;
};

class EnumSet {
 public:
  void SetSubSetFilter(char c) { subSet_ = c; }
  void SetYearFilter(int year) { year_ = year; }
  void SetJurFilter(int jur) { jur_ = jur; }
  void ClearFilter() { subSet_ = 0, year_ = 0, jur_ = 0; }
  char SubSetFilter() const { return subSet_; }
  int32_t YearFilter() const { return year_; }
  int32_t JurFilter() const { return jur_; }

 private:
  char subSet_ = 0;
  int32_t year_ = 0, jur_ = 0;
};

}  // namespace kx::clist
