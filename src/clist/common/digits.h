// Decimal digits written straight into a buffer, for the row texts filled on every page.
#pragma once

namespace kx::clist {

// `width` digits of 0 <= value < 10^width, zero-padded on the left ("%0*d"); no terminator.
inline void PutDigits(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = char('0' + value % 10);
}

}  // namespace kx::clist
