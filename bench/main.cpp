#include <benchmark/benchmark.h>

#include "platform/BigPages.h"

int main(int argc, char** argv) {
    // SDL's memory as the game has it (see the game's main), so in-process frames compare.
    zv::BigPages::installForSdl();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
