// Settings: the module's copy of the suite's setup values, read from the setup block when the
// client-list document is created and again when the host reports a setup change.
#pragma once

#include <cstdint>
#include <string>

namespace kx {
class SetupFile;
}

namespace kx::clist {

struct Settings {
  int plan = 1;                       // 1 T1, 2 T2, 3 T3, 4 T5013
  std::string planPrefix = "KX";      // "KX", "KX2", "KX3", "KX5013"
  int chooserCode = 0;                // the two digits for the column chooser
  uint8_t conversionOption = 0;       // passed to the client conversions
  uint8_t processingOption = 0;       // for the processing lists
  int summaryYearsBack = 0;           // for choosing a client's best summary record
  int32_t newClientLow = 1;           // lowest number for new clients
  int32_t newClientHigh = 99999999;   // highest number for new clients
  std::string userId;                 // current user id, 4 characters, blank-padded
  int userNumber = 0;                 // signed
  std::string userNumberText;         // the same in decimal
  uint16_t rights = 0;                // user-rights bits (SetupBlock::kRight...)
  bool batchOption = false;           // the byte "1" at its offset
  uint8_t taxListByte = 0;            // written into the tax-list file
  int processingBits = 0;             // the processing digit minus 1 (3 bits)
  uint16_t efileOptions = 0;          // bit 0 e-file marks in rows, bit 7 column chooser
  int32_t currentClient = 0;          // current when the list opens
  int32_t currentFileId = 0;
  char language = 'E';                // 'F' French, else English
  std::string setupDataFolder;        // the data folder text of the setup block (63 at most)
  std::string dataPath;               // the data folder in use, full, ending with "/"
  uint32_t clientFileHandle = 0;      // registry id of the host's open client file, 0 none
  std::string userList;               // ids the user may see, separated by any of " ,.;/|"
  int conversionYear = 0;             // passed to the client conversions
  std::string officeNumber;           // 6 characters, for the keyword data exporter
  int taxesIncluded = 0;              // for the keyword data exporter
  int year = 0;                       // the module's tax year
  bool sixDigitUserIds = false;       // custom edition 8: user ids shown in 6-digit form
  bool highContrast = false;          // set by the caller from the platform

  bool French() const { return language == 'F'; }
  bool SeesAllUsers() const;
  bool MayActivate() const;
  bool MayDelete() const;
  bool AllVerifiedCommand() const;
  bool EfileMarks() const { return efileOptions & 1; }
};

// Reads every setup value the module uses, in the suite's order, into `settings`. Once the
// plan is T2 it is kept. The data folder in use is the setup block's own folder (the setup
// text may be cut at 63 characters). On failure (setup block missing or too short) `settings`
// is left unchanged, `error` says why and the failure is logged.
bool ReadSettings(const SetupFile& setup, Settings* settings, std::string* error);

}  // namespace kx::clist
