// One libFuzzer target: TAVLO_FUZZ_TARGET names the entry of FuzzTargets.h it drives.
//   ./build/fuzz/bin/fuzz_png Tests/Fuzz/corpus/png -max_total_time=300
#include "Tests/Fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

#ifndef TAVLO_FUZZ_TARGET
#error "TAVLO_FUZZ_TARGET must name a target"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const KidGameTavlo::Fuzz::Entry entry = []
    {
        auto e = KidGameTavlo::Fuzz::FindTarget(TAVLO_FUZZ_TARGET);
        if (!e)
        {
            std::fprintf(stderr, "no fuzz target %s\n", TAVLO_FUZZ_TARGET);
            std::abort();
        }
        return e;
    }();
    entry(data, size);
    return 0;
}
