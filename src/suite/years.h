// The suite's tax years: the current year it prepares returns for, the latest it supports,
// and where a list's year stands between them.
#pragma once

#include <string>

namespace kx {

class SetupFile;

struct SuiteYears {
  int current = 0;  // the year returns are normally prepared for
  int latest = 0;   // the newest year the suite handles (not below current)
};

// From the setup block: the suite's own years, or the module year when they are not set.
// False (and `years` untouched) when the setup block can't be read.
bool GetCurrentLatestYear(const SetupFile& setup, SuiteYears* years, std::string* error);
// Negative for a year before the current one, 0 for the current year, positive for a
// planning year (the difference in years). The return type does not change the answer.
int GetPriorCurrentPlanning(const SuiteYears& years, int plan, int year);
// The year of the program that handles a return type's tax year: the tax year itself when the
// suite handles it (1980 to the latest year), else 0.
int GetProgramYear(const SuiteYears& years, int taxYear, int plan);

}  // namespace kx
