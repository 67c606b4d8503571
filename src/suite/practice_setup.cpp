/*
 * Fills a setup block with the starting values of a new practice and writes it to the data folder.
 * The year is checked before the block is built, because building it does not report a year that
 * would read back differently.
 */
#include "practice_setup.h"

#include "paths.h"
#include "setup_file.h"

namespace kx {

SetupBlock NewPracticeSetupBlock(const std::string& folder, const NewPracticeSetup& setup) {
  using B = SetupBlock;
  B b;
  b.SetPlan(1);
  b.SetYear(setup.year);
  b.SetUserId(setup.userId);
  b.SetNumber(B::kUserNumber, 1);
  // The rights are separate bits of one number, so they are joined with OR.
  b.SetNumber(B::kUserRights,
              B::kRightAllUsers | B::kRightActivate | B::kRightAllVerified | B::kRightDelete);
  b.SetLanguage('E');
  // Stored as a full path, so the block does not depend on the working directory of the program
  // that reads it.
  b.SetDataFolder(GetLongDataPath(folder));
  b.SetNumber(B::kNewClientLow, 1);
  b.SetNumber(B::kNewClientHigh, 99999999);
  b.SetNumber(B::kConversionYear, setup.year);
  b.SetNumber(B::kSummaryYearsBack, 1);
  b.SetNumber(B::kLinkIdForm, 1);
  b.SetText(B::kLinkIdLetter, "A");
  b.SetText(B::kProcessingDigit, "1");
  return b;
}

bool WriteNewPracticeSetup(const std::string& folder, const NewPracticeSetup& setup,
                           std::string* error) {
  // The setup block keeps a year only within the century its decoding covers.
  if (setup.year < SetupBlock::kFirstYear || setup.year > SetupBlock::kLastYear) {
    // The caller may pass a null error pointer; the refusal is then told by the result alone.
    if (error)
      *error = "the setup block holds the years " + std::to_string(SetupBlock::kFirstYear) +
               " to " + std::to_string(SetupBlock::kLastYear) + ", not " +
               std::to_string(setup.year);
    return false;
  }
  return SetupFile::Create(folder, NewPracticeSetupBlock(folder, setup), error);
}

}  // namespace kx
