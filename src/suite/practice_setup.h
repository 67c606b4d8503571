// The setup block of a new practice: what a freshly created data folder starts with.
#pragma once

#include <string>

namespace kx {

class SetupBlock;

struct NewPracticeSetup {
  std::string userId = "ADM";   // the current user (the practice's administrator)
  int year = 0;                 // the tax year the practice works in
};

// The complete block: plan T1, the user with every right (all users' clients, activate,
// all-verified, delete), English, the year, the data folder, new clients numbered 1 to
// 99999999, no current client.
SetupBlock NewPracticeSetupBlock(const std::string& folder, const NewPracticeSetup& setup);
// Writes it as the folder's setup.bin (replacing any); a year the block cannot hold
// (outside SetupBlock::kFirstYear to kLastYear) is refused.
bool WriteNewPracticeSetup(const std::string& folder, const NewPracticeSetup& setup,
                           std::string* error);

}  // namespace kx
