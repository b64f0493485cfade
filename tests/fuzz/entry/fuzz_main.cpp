// The libFuzzer entry point of one target, named at build time.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

#include "player_assets/papi_util.h"

#ifndef TALVORN_FUZZ_TARGET
#error "TALVORN_FUZZ_TARGET names the target"
#endif

namespace {
FuzzTarget target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const FuzzTargetInfo* t = fuzz_target_named(TALVORN_FUZZ_TARGET);
    if (!t) {
        std::fprintf(stderr, "no fuzz target named %s (FUZZ_TARGET(%s) in tests/fuzz)\n", TALVORN_FUZZ_TARGET,
                     TALVORN_FUZZ_TARGET);
        std::exit(2);
    }
    target = t->run;
    fuzz_in_fuzzer = true;
    // A damaged asset file logs a line per bad byte or line, each opening
    // the log anew: under the fuzzer that is most of the time of a run. The
    // replay test keeps the log.
    papi_debug_log_on = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return target(data, size);
}
