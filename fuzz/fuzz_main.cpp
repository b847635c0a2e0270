// A libFuzzer target: the entry it is built for (KF_FUZZ_ENTRY, one of fuzz_entries.h).
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KF_FUZZ_ENTRY(data, size);
  return 0;
}
