// The setup values kxclients shows and changes, by name: each with its field of the setup
// block, how it is written as text and which texts are accepted for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "suite/setup_block.h"

namespace kx::host {

struct SetupValueInfo {
  enum class Kind {
    kPlan,      // T1, T2, T3, T5013
    kYear,      // four digits, 1980-2079
    kUserId,    // 1-4 characters, blank-padded
    kText,      // at most the field's width (empty allowed)
    kNumber,    // decimal in [lo, hi]
    kBits,      // hexadecimal (0x...) or decimal in [lo, hi], shown in hexadecimal
    kLanguage,  // E or F
    kChar,      // one character of `chars`; empty stores 0
    kDigits,    // exactly the field's width of decimal digits
    kEditions,  // custom edition numbers 1-31, separated by commas
  };
  const char* name;
  SetupField field;
  Kind kind;
  long long lo = 0, hi = 0;  // kNumber, kBits
  const char* chars = "";    // kChar
  bool settable = true;
};

// Every value, in the order they are listed.
const std::vector<SetupValueInfo>& SetupValues();
// The value of that name; null when there is none.
const SetupValueInfo* FindSetupValue(std::string_view name);
// The value as shown to the user (UTF-8).
std::string FormatSetupValue(const SetupValueInfo& info, const SetupBlock& block);
// Stores the value given as text (UTF-8) into the image; false with a message when the text
// is refused (the image is then unchanged).
bool ParseSetupValue(const SetupValueInfo& info, std::string_view text, SetupBlock* block,
                     std::string* error);

}  // namespace kx::host
