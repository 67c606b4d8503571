// Status words of a return: 32-bit words in which bit n has the value 1 << n, and the status
// codes the list shows, derived from them. Every bit and code meaning lives here.
#pragma once

#include <cstdint>

namespace kx {

// Bits of the first status word (summary offset 34). Filled in with their meanings.
enum StatusBit : int {
  kStBitYearMismatch = 28,  // the summary belongs to another year than the list's
};

bool GetStatusBit(uint32_t word, int n);
void SetStatusBit(uint32_t* word, int n);
void ClearStatusBit(uint32_t* word, int n);

// The four status codes of a return from its status words and inputs:
// second word (offset 38), status bits (offset 34), the list's queue filter (0, 1 or 5) and the
// four status inputs a, b, c, d.
void StatusFromBits(int* s1, int* s2, int* s3, int* s4, uint32_t second, uint32_t bits,
                    int queue, int a, int b, int c, int d);

// Whether a return with these status bits may go through a processing step.
bool statbitsIsOkForProcess(int process, uint32_t bits);

}  // namespace kx
