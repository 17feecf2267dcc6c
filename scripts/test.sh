#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test through ctest, the
# packaging check among them (packaging/check-package.sh: builds the .deb,
# starts the console unpacked from it, validates it).
#
# With ZARNO_CI=1 (as .ci/run sets it) it is the full check: warnings are
# errors and the benchmarks are built too; then the suite is built a second
# time with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and
# run again, where any finding fails; then each fuzz target runs from its
# seeds for ZARNO_FUZZ_SECONDS (default 30) seconds (scripts/fuzz.sh).
# ccache, when installed, serves repeated builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
if command -v ccache >/dev/null; then
    # Taken by cmake at a build folder's first configure.
    export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi
if [ -n "${ZARNO_CI:-}" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNO_WERROR=ON -DZARNO_BENCHMARKS=ON >/dev/null
fi
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")

[ -n "${ZARNO_CI:-}" ] || exit 0

echo "== La stessa suite con AddressSanitizer e UndefinedBehaviorSanitizer (build-asan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNO_SANITIZE=ON \
    -DZARNO_BENCHMARKS=OFF >/dev/null
cmake --build build-asan
# The sanitizer keeps freed memory aside to catch late uses, up to 256 MB
# by default; the flood tests' flat-memory bound (64 MiB) would then measure
# how fast that fills. 32 MB of it is kept here.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
# The packaging check packs the plain build; it is not run again here.
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" -E '^package_check$')

echo "== Fuzzer, ${ZARNO_FUZZ_SECONDS:-30} s ciascuno"
bash scripts/fuzz.sh --ci
