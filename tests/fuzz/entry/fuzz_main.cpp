// The libFuzzer entry point of one target, chosen at build time.
#include "tests/fuzz/fuzz_targets.h"

#ifndef TALVORN_FUZZ_TARGET
#error "TALVORN_FUZZ_TARGET names the target function"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_in_fuzzer = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return TALVORN_FUZZ_TARGET(data, size);
}
