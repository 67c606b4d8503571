/*
 * Turns six fields of the setup block into answers about editions. ReadSuiteEditions fetches them,
 * builds the object from them and leaves `out` untouched when the read fails.
 */
#include "editions.h"

#include <strings.h>

#include "setup_file.h"

namespace kx {

SuiteEditions::SuiteEditions(const SetupBlock& b)
    : custom_(b.Unsigned(SetupBlock::kCustomEditions)),
      quintrel_(b.Unsigned(SetupBlock::kQuintrelEdition) != 0),
      fullPdf_(b.Unsigned(SetupBlock::kFullPdf) != 0),
      fileCabinet_(b.Unsigned(SetupBlock::kFileCabinet) != 0),
      scanDoc_(int(b.Unsigned(SetupBlock::kScanDocSupport))),
      internal_(b.Text(SetupBlock::kInternalConfig)) {}

bool SuiteEditions::IsCustomVersion(int n) const {
  // Edition n is bit n, so a value of 6 answers true for 1 and 2. The range is checked before the
  // shift, since a negative count is undefined.
  return n >= 1 && n <= 31 && (custom_ >> n & 1);
}

bool SuiteEditions::GetVorlaInternalConfig(std::string_view name) const {
  // An empty name would otherwise match an empty item, such as the one between two commas.
  if (name.empty()) return false;
  size_t start = 0;
  while (start <= internal_.size()) {
    size_t end = internal_.find(',', start);
    if (end == std::string::npos) end = internal_.size();
    std::string_view item(internal_.data() + start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // The lengths must agree first, or a name would match any item that merely begins with it.
    if (item.size() == name.size() && strncasecmp(item.data(), name.data(), name.size()) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

bool ReadSuiteEditions(const SetupFile& setup, SuiteEditions* out, std::string* error) {
  // Must list each field the SuiteEditions constructor reads, since only these are requested.
  static constexpr SetupField kFields[] = {
      SetupBlock::kCustomEditions, SetupBlock::kQuintrelEdition, SetupBlock::kFullPdf,
      SetupBlock::kScanDocSupport, SetupBlock::kFileCabinet,     SetupBlock::kInternalConfig};
  SetupBlock b;
  if (setup.ReadFields(kFields, &b, error) != kSetupDone) return false;
  *out = SuiteEditions(b);
  return true;
}

}  // namespace kx
