#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there. The first finding (a bad memory access, a leak of ours,
# undefined behaviour such as a signed overflow) ends the program with a report and fails its
# test. The benchmarks are not built: their timings mean nothing under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)" --target zv_tests zv_board_tests
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks inside the system libraries that the file names are theirs, not ours.
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan-system-libraries.supp:print_suppressions=0
# The window test draws with SDL's software renderer here: Mesa's GL driver is unloaded before
# the leak report, so its own leaks could not be told from ours by library.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
cd build-asan
ctest --output-on-failure -j"$(nproc)" --timeout 600
