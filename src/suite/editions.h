// The suite's edition switches: editions made for particular firms and optional features.
// They are settings of the practice's setup block (kxclients setup sets them), read once into
// this record; nothing here is built in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

class SetupFile;
class SetupBlock;

class SuiteEditions {
 public:
  SuiteEditions() = default;
  explicit SuiteEditions(const SetupBlock& block);

  // The firm edition n (1-31) is on.
  bool IsCustomVersion(int n) const;
  bool IsQuintrelVersion() const { return quintrel_; }
  bool UseFullPDF() const { return fullPdf_; }
  // The document-scanning support level (0 none).
  int KXScanDoc_Support() const { return scanDoc_; }
  bool IsFileCabinetIntegrated() const { return fileCabinet_; }
  // An internal configuration switch, by name (case ignored), e.g. "KXXFRExport".
  bool GetVorlaInternalConfig(std::string_view name) const;

 private:
  uint32_t custom_ = 0;
  bool quintrel_ = false, fullPdf_ = false, fileCabinet_ = false;
  int scanDoc_ = 0;
  std::string internal_;
};

// Reads the switches; false (and `out` untouched) when the setup block can't be read.
bool ReadSuiteEditions(const SetupFile& setup, SuiteEditions* out, std::string* error);

}  // namespace kx
