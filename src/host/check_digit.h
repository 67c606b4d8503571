// The check digit of Canadian social insurance numbers (and of the nine digits of business
// numbers): the Luhn test over nine digits.
#pragma once

#include <cstdint>

namespace kx::host {

// Whether the nine digits of `number` (0 to 999999999) pass the check-digit test.
bool PassesCheckDigit(int32_t number);
// The nine-digit number made of the eight digits of `first8` (0 to 99999999) and their
// check digit.
int32_t WithCheckDigit(int32_t first8);

}  // namespace kx::host
