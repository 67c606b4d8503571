#include "host/check_digit.h"

namespace kx::host {
namespace {

// The Luhn sum of eight digits, doubling every second digit from the left (the 2nd, 4th ...).
int Sum8(int32_t first8) {
  int sum = 0;
  for (int i = 7; i >= 0; --i) {  // i: position from the left, 0-based
    int d = first8 % 10;
    first8 /= 10;
    if (i % 2 == 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum;
}

}  // namespace

bool PassesCheckDigit(int32_t number) {
  if (number < 0 || number > 999999999) return false;
  return (Sum8(number / 10) + number % 10) % 10 == 0;
}

int32_t WithCheckDigit(int32_t first8) {
  return first8 * 10 + (10 - Sum8(first8) % 10) % 10;
}

}  // namespace kx::host
