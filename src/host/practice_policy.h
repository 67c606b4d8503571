// The firm's policy for a practice, which the host hands to the module: the feature and
// preference bit words from "policy.ini" in the data folder (section "Policy", keys
// "FeatureBits0", "FeatureBits1", "PreferenceBits0", "PreferenceBits1", decimal or 0x hex).
// Without the file every word is 0.
#pragma once

#include <string>

#include "clist/model/korvax_policy.h"

namespace kx::host {

// `folder`: the data folder, ending with the separator.
clist::cKorvaxPolicy LoadPracticePolicy(const std::string& folder);

}  // namespace kx::host
