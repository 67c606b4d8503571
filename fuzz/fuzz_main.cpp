// One libFuzzer program: KX_FUZZ_ENTRY names the entry it drives.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kx::fuzz::KX_FUZZ_ENTRY(data, size);
}
