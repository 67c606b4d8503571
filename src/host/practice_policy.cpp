/*
 * Reads the practice's policy words from its ini file into a policy object.
 */
#include "practice_policy.h"

#include <cstdlib>

#include "platform/ini_profile.h"

namespace kx::host {
namespace {

int Word(IniProfile& file, const std::string& key) {
  const std::string text = file.GetString("Policy", key, "0");
  // Base 0 reads "0x10" as 16 and "10" as 10; text without a number gives 0. Unsigned parsing
  // leaves room for the top bit.
  return int(std::strtoul(text.c_str(), nullptr, 0));
}

}  // namespace

clist::cKorvaxPolicy LoadPracticePolicy(const std::string& folder) {
  IniProfile file(folder + "policy.ini");
  clist::cKorvaxPolicy policy;
  for (int i = 0; i < 2; ++i) {
    policy.ReplaceFeatureBits(i, Word(file, "FeatureBits" + std::to_string(i)));
    policy.ReplacePreferenceBits(i, Word(file, "PreferenceBits" + std::to_string(i)));
  }
  return policy;
}

}  // namespace kx::host
