/*
 * Reads and writes the fields of the setup block in place, each given by its offset and width. The
 * typed getters and setters go through a few general ones for numbers and fixed-width text, or
 * touch the field's bytes directly. Getters turn values out of range into a default instead of
 * failing. A table of the fields is built at compile time, and the build stops when two of them
 * overlap or one leaves the block.
 */
#include "setup_block.h"

#include <array>

#include "byte_layout.h"

namespace kx {
namespace {

using B = SetupBlock;

// Kept by hand: a field that is not listed here is missing from AllFields() and escapes the
// overlap check.
constexpr std::array kNamedFields = {
    B::kPlan, B::kOfficeNumber, B::kChooserCode, B::kConversionOption, B::kProcessingOption,
    B::kLinkIdLetter, B::kLinkIdForm, B::kBatchOption, B::kPortalLock, B::kNewClientLow,
    B::kNewClientHigh, B::kUserId, B::kUserNumber, B::kUserRights, B::kTaxListByte,
    B::kPracticeIdPrefixOn, B::kProcessingDigit, B::kEfileOptions, B::kSummaryYearsBack,
    B::kCurrentFileId, B::kConversionYear, B::kCurrentClient, B::kLanguage, B::kYear,
    B::kPracticeIdMode, B::kDataFolder, B::kClientFileHandle, B::kTaxesIncluded, B::kUserList,
    B::kPracticeEntity, B::kPracticeIdPrefix, B::kPracticeFolder, B::kCustomEditions,
    B::kQuintrelEdition, B::kFullPdf, B::kScanDocSupport, B::kFileCabinet, B::kSuiteCurrentYear,
    B::kSuiteLatestYear, B::kInternalConfig, B::kFirmEmail, B::kFirmName,
    B::kFileCabinetFolder, B::kFcabExportEmail, B::kFcabExportSin};

constexpr size_t kStoredFilters = B::kLastStoredFilter - B::kFirstStoredFilter + 1;
// Each stored filter adds three fields, matching the three lines in the loop of MakeAllFields; the
// two must change together.
constexpr size_t kFieldCount = kNamedFields.size() + 3 * kStoredFilters;

constexpr std::array<SetupField, kFieldCount> MakeAllFields() {
  std::array<SetupField, kFieldCount> all{};
  size_t i = 0;
  for (auto f : kNamedFields) all[i++] = f;
  for (int n = B::kFirstStoredFilter; n <= B::kLastStoredFilter; ++n) {
    all[i++] = B::FilterHead(n);
    all[i++] = B::FilterOlderCopy(n);
    all[i++] = B::FilterExpression(n);
  }
  return all;
}

constexpr auto kAllFields = MakeAllFields();

// No two fields share a byte, and every field lies inside the block.
constexpr bool FieldsAreDisjointAndInside() {
  for (size_t i = 0; i < kAllFields.size(); ++i) {
    const auto a = kAllFields[i];
    if (a.width == 0 || a.End() > B::kSize) return false;
    for (size_t j = i + 1; j < kAllFields.size(); ++j) {
      const auto b = kAllFields[j];
      // Ranges exclude their end, so neighbours may touch: bytes 4 to 8 and 8 to 10 pass because 8
      // < 8 is false.
      if (a.offset < b.End() && b.offset < a.End()) return false;
    }
  }
  return true;
}
static_assert(FieldsAreDisjointAndInside(), "setup fields overlap or leave the block");

}  // namespace

const std::vector<SetupField>& SetupBlock::AllFields() {
  // Built on the first call and kept until the program ends, so the reference stays valid for
  // callers.
  static const std::vector<SetupField> all(kAllFields.begin(), kAllFields.end());
  return all;
}

// Any width other than 1 or 2 is read as four bytes, so only number fields belong here.
uint32_t SetupBlock::Unsigned(SetupField f) const {
  const uint8_t* p = At(f);
  switch (f.width) {
    case 1: return p[0];
    case 2: return GetLE16(p);
    default: return GetLE32(p);
  }
}

// Extends the sign from the field's own width: a byte of 0xFF gives -1 here and 255 from Unsigned.
int32_t SetupBlock::Signed(SetupField f) const {
  switch (f.width) {
    case 1: return int8_t(At(f)[0]);
    case 2: return int16_t(GetLE16(At(f)));
    default: return int32_t(GetLE32(At(f)));
  }
}

// Keeps only the low bytes that fit, with no error: 300 in a one-byte field is stored as 44.
void SetupBlock::SetNumber(SetupField f, int64_t v) {
  uint8_t* p = At(f);
  switch (f.width) {
    case 1: p[0] = uint8_t(v); break;
    case 2: PutLE16(p, uint16_t(v)); break;
    default: PutLE32(p, uint32_t(v)); break;
  }
}

std::string SetupBlock::Text(SetupField f) const { return GetFixedText(At(f), f.width); }

void SetupBlock::SetText(SetupField f, std::string_view v) { PutFixedText(At(f), f.width, v); }

int SetupBlock::Plan() const {
  uint32_t p = Unsigned(kPlan);
  // Any value outside 2 to 4 reads as plan 1.
  return p >= 2 && p <= 4 ? int(p) : 1;
}

void SetupBlock::SetPlan(int plan) { SetNumber(kPlan, plan); }

int SetupBlock::DecodeYear(int32_t stored) {
  // Only the last two digits count, and the added 100 keeps a negative remainder in range. A
  // stored 85 gives 1985, 24 gives 1924 and so 2024, and -1 gives 1999.
  int y = int(((stored % 100) + 100) % 100) + 1900;
  return y < 1980 ? y + 100 : y;
}

int SetupBlock::Year() const { return DecodeYear(Signed(kYear)); }

void SetupBlock::SetYear(int year) { SetNumber(kYear, year); }

std::string SetupBlock::UserId() const {
  std::string id = Text(kUserId);
  // Padded to the full width, so IDs compare equal whether the field was filled with spaces or
  // ended early.
  id.resize(kUserId.width, ' ');
  return id;
}

void SetupBlock::SetUserId(std::string_view id) {
  std::string padded(id.substr(0, kUserId.width));
  padded.resize(kUserId.width, ' ');
  SetText(kUserId, padded);
}

char SetupBlock::Language() const { return At(kLanguage)[0] == 'F' ? 'F' : 'E'; }

void SetupBlock::SetLanguage(char lang) { At(kLanguage)[0] = uint8_t(lang == 'F' ? 'F' : 'E'); }

std::string SetupBlock::DataFolder() const {
  // Leaves out the field's last byte, which the setter never gives to the path, so a path is at
  // most width - 1 characters.
  return Text(SetupField{kDataFolder.offset, kDataFolder.width - 1});
}

void SetupBlock::SetDataFolder(std::string_view folder) {
  SetText(kDataFolder, folder.substr(0, kDataFolder.width - 1));
}

// Reads one or two leading digits: "12" gives 12, "7x" gives 7 and "x1" gives 0.
int SetupBlock::ChooserCode() const {
  const uint8_t* p = At(kChooserCode);
  auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  if (!digit(p[0])) return 0;
  if (!digit(p[1])) return p[0] - '0';
  return (p[0] - '0') * 10 + (p[1] - '0');
}

int SetupBlock::ProcessingBits() const {
  uint8_t c = At(kProcessingDigit)[0];
  // The digits '1' to '8' stand for the values 0 to 7, which are three bits: '6' gives 5, bits 0
  // and 2. Any other character gives no bits.
  return c >= '1' && c <= '8' ? c - '1' : 0;
}

void SetupBlock::SetCustomEdition(int n, bool on) {
  // Edition n is bit n, so bit 0 is not reachable from here; a shift by 32 or more would be
  // undefined. Edition 3 changes the bit of value 8 and leaves the others alone.
  if (n < 1 || n > 31) return;
  uint32_t bits = Unsigned(kCustomEditions);
  bits = on ? bits | 1u << n : bits & ~(1u << n);
  SetNumber(kCustomEditions, bits);
}

}  // namespace kx
