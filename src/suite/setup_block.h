// SetupBlock: the byte image of a practice's setup block (setup.bin), the suite's file of
// fixed-offset settings shared by every module. Every offset lives here, once: a field is an
// (offset, width) pair, numbers are little-endian, texts 8-bit and NUL-terminated only when
// shorter than their field. The accessors read and write the image; SetupFile (setup_file.h)
// moves fields between an image and the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// One value of the setup block: where it sits and how many bytes it takes.
struct SetupField {
  uint32_t offset;
  uint32_t width;
  constexpr uint32_t End() const { return offset + width; }
};

class SetupBlock {
 public:
  // The file's size; every field lies below it.
  static constexpr size_t kSize = 21504;

  // --- values the client list reads ---
  static constexpr SetupField kPlan{776, 1};             // 2 T2, 3 T3, 4 T5013, other T1
  static constexpr SetupField kOfficeNumber{789, 6};     // text
  static constexpr SetupField kChooserCode{840, 2};      // two decimal digits
  static constexpr SetupField kConversionOption{844, 1};
  static constexpr SetupField kProcessingOption{890, 1};
  static constexpr SetupField kLinkIdLetter{891, 1};
  static constexpr SetupField kLinkIdForm{892, 2};       // int16
  static constexpr SetupField kBatchOption{896, 1};      // "1" on
  static constexpr SetupField kPortalLock{898, 1};       // 0 lets the e-signature command run
  static constexpr SetupField kNewClientLow{902, 4};     // int32
  static constexpr SetupField kNewClientHigh{906, 4};    // int32
  static constexpr SetupField kUserId{980, 4};           // blank-padded
  static constexpr SetupField kUserNumber{984, 2};       // int16
  static constexpr SetupField kUserRights{986, 2};       // bits below
  static constexpr SetupField kTaxListByte{993, 1};
  static constexpr SetupField kPracticeIdPrefixOn{999, 1};
  static constexpr SetupField kProcessingDigit{1010, 1}; // "1".."8"
  static constexpr SetupField kEfileOptions{1012, 2};    // bit 0 e-file marks, bit 7 chooser
  static constexpr SetupField kSummaryYearsBack{1014, 2};
  static constexpr SetupField kCurrentFileId{1020, 4};   // int32
  static constexpr SetupField kConversionYear{1056, 2};  // int16
  static constexpr SetupField kCurrentClient{1058, 4};   // int32
  static constexpr SetupField kLanguage{1062, 1};        // 'F' French, other English
  static constexpr SetupField kYear{2130, 2};            // int16, decoded by Year()
  static constexpr SetupField kPracticeIdMode{3868, 1};
  static constexpr SetupField kDataFolder{5042, 64};     // text, at most 63 characters
  static constexpr SetupField kFirmEmail{6166, 41};      // the firm's e-mail address
  static constexpr SetupField kClientFileHandle{5106, 4};  // registry id, 0 none; never an address
  static constexpr SetupField kTaxesIncluded{6362, 2};   // int16
  static constexpr SetupField kFirmName{8293, 50};
  static constexpr SetupField kUserList{8625, 52};       // ids separated by any of " ,.;/|"
  static constexpr SetupField kPracticeEntity{19253, 12};
  static constexpr SetupField kPracticeIdPrefix{19265, 12};
  static constexpr SetupField kPracticeFolder{19277, 100};

  // --- the suite's edition switches and release years ---
  static constexpr SetupField kCustomEditions{21200, 4};  // bit n: custom edition n (1-31)
  static constexpr SetupField kQuintrelEdition{21204, 1};
  static constexpr SetupField kFullPdf{21205, 1};
  static constexpr SetupField kScanDocSupport{21206, 1};  // support level
  static constexpr SetupField kFileCabinet{21207, 1};
  static constexpr SetupField kSuiteCurrentYear{21208, 2};  // 0: the module year
  static constexpr SetupField kSuiteLatestYear{21210, 2};   // 0: the current year
  static constexpr SetupField kInternalConfig{21212, 128};  // switch names, comma-separated

  // --- the file cabinet ---
  static constexpr SetupField kFileCabinetFolder{21340, 100};  // its data folder (text)
  static constexpr SetupField kFcabExportEmail{21440, 1};      // 1: exports register e-mails
  static constexpr SetupField kFcabExportSin{21441, 1};        // 1: exports register SINs

  // --- the user-defined list filters 1-9 (230-byte records, stored in three parts) ---
  static constexpr int kFirstStoredFilter = 1, kLastStoredFilter = 9;
  static constexpr uint32_t kFilterHeadWidth = 110, kFilterOlderWidth = 98,
                            kFilterExpressionWidth = 120;
  // Record bytes 0-109; a zero-width field for numbers outside 1-9.
  static constexpr SetupField FilterHead(int n) {
    return InFilterRange(n) ? SetupField{20000 + kFilterHeadWidth * uint32_t(n), kFilterHeadWidth}
                            : SetupField{0, 0};
  }
  // The older copy of record bytes 0-97.
  static constexpr SetupField FilterOlderCopy(int n) {
    return InFilterRange(n) ? SetupField{2480 + kFilterOlderWidth * uint32_t(n), kFilterOlderWidth}
                            : SetupField{0, 0};
  }
  // Record bytes 110-229, the expression.
  static constexpr SetupField FilterExpression(int n) {
    constexpr uint32_t kAt[] = {0, 152, 302, 452, 602, 2132, 7179, 9082, 9232, 9382};
    return InFilterRange(n) ? SetupField{kAt[n], kFilterExpressionWidth} : SetupField{0, 0};
  }

  // User-rights bits (kUserRights).
  static constexpr uint16_t kRightAllUsers = 0x0001, kRightActivate = 0x0010,
                            kRightAllVerified = 0x0400, kRightDelete = 0x4000;

  // Every named field, for checks and listings.
  static const std::vector<SetupField>& AllFields();

  SetupBlock() : bytes_(kSize, 0) {}

  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }
  uint8_t* At(SetupField f) { return bytes_.data() + f.offset; }
  const uint8_t* At(SetupField f) const { return bytes_.data() + f.offset; }

  // Raw typed access to a field of width 1, 2 or 4 (unsigned; the width decides).
  uint32_t Unsigned(SetupField f) const;
  int32_t Signed(SetupField f) const;
  void SetNumber(SetupField f, int64_t v);  // the low `width` bytes of v
  std::string Text(SetupField f) const;
  // Stores at most width characters; shorter texts are terminated.
  void SetText(SetupField f, std::string_view v);

  // --- decoded values ---
  // 1 T1, 2 T2, 3 T3, 4 T5013 (any byte other than 2-4 is T1).
  int Plan() const;
  void SetPlan(int plan);
  // The year at kYear: the stored value modulo 100, plus 1900, plus 100 more below 1980.
  int Year() const;
  // Stores the four-digit year (kFirstYear-kLastYear: the years the decoding gives back).
  static constexpr int kFirstYear = 1980, kLastYear = 2079;
  void SetYear(int year);
  static int DecodeYear(int32_t stored);
  // The current user id, blank-padded to 4 characters.
  std::string UserId() const;
  void SetUserId(std::string_view id);
  // 'F' or 'E'.
  char Language() const;
  void SetLanguage(char lang);
  // The data folder text (at most 63 characters).
  std::string DataFolder() const;
  void SetDataFolder(std::string_view folder);
  // The digit at kChooserCode read as a decimal number; 0 when not digits.
  int ChooserCode() const;
  // The processing digit minus 1 ("1" gives 0 .. "8" gives 7); 0 for any other byte.
  int ProcessingBits() const;
  // Turns firm edition n (1-31) on or off (read through SuiteEditions).
  void SetCustomEdition(int n, bool on);

 private:
  static constexpr bool InFilterRange(int n) {
    return n >= kFirstStoredFilter && n <= kLastStoredFilter;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace kx
