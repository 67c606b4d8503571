/*
 * Reads the suite's year range from setup and places a given year against it; the later functions
 * take the range already filled in.
 */
#include "years.h"

#include "setup_file.h"

namespace kx {

bool GetCurrentLatestYear(const SetupFile& setup, SuiteYears* years, std::string* error) {
  static constexpr SetupField kFields[] = {SetupBlock::kYear, SetupBlock::kSuiteCurrentYear,
                                           SetupBlock::kSuiteLatestYear};
  SetupBlock b;
  if (setup.ReadFields(kFields, &b, error) != kSetupDone) return false;
  int current = b.Signed(SetupBlock::kSuiteCurrentYear);
  if (current <= 0) current = b.Year();
  int latest = b.Signed(SetupBlock::kSuiteLatestYear);
  years->current = current;
  // Keeps latest from falling below current: with current 2025, a stored 0 becomes 2025.
  years->latest = latest < current ? current : latest;
  return true;
}

int GetPriorCurrentPlanning(const SuiteYears& years, int, int year) {
  return year - years.current;
}

int GetProgramYear(const SuiteYears& years, int taxYear, int) {
  return taxYear >= 1980 && taxYear <= years.latest ? taxYear : 0;
}

}  // namespace kx
