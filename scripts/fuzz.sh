#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz and runs each from its seed corpus
# (tests/fuzz/corpus/<target>) for a time budget. With clang they are libFuzzer
# programs built with AddressSanitizer and UndefinedBehaviorSanitizer; without
# clang g++ builds them with a plain random-input driver (same options).
#
#   bash scripts/fuzz.sh [seconds per target, default 300] [target...]
#   bash scripts/fuzz.sh --ci      # 30 s each (ZARNO_FUZZ_SECONDS), as .ci/run does
#
# New inputs that reach new code go to build-fuzz/corpus/<target> (the
# committed seeds are only read); a crash or broken invariant stops the run,
# leaves the input as build-fuzz/artifacts/<target>/crash-* and exits non-zero.
# Replay one input: build-fuzz/bin/<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=300
targets=()
for arg in "$@"; do
    case "$arg" in
        --ci) seconds="${ZARNO_FUZZ_SECONDS:-30}" ;;
        ''|*[!0-9]*) targets+=("$arg") ;;
        *) seconds="$arg" ;;
    esac
done
if [ ${#targets[@]} -eq 0 ]; then
    # Every target has its seed folder.
    for seeds in tests/fuzz/corpus/*/; do
        targets+=("$(basename "$seeds")")
    done
fi

compiler=()
if command -v clang++ >/dev/null; then
    compiler=(-DCMAKE_CXX_COMPILER=clang++)
else
    echo "clang++ non trovato: i fuzzer usano il driver casuale con g++." >&2
fi
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNO_FUZZ=ON -DBUILD_TESTING=OFF \
    "${compiler[@]}" "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The store target writes its file into a private settings folder of its own.
status=0
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
    echo "== $target: $seconds s"
    if ! build-fuzz/bin/"$target" "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" \
            -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/artifacts/$target/" 2>"build-fuzz/$target.log"; then
        tail -n 40 "build-fuzz/$target.log" >&2
        echo "$target: trovato un errore (dettagli in build-fuzz/$target.log)" >&2
        status=1
    else
        grep -E "^(Done|stat::number_of_executed_units|stat::new_units_added)" "build-fuzz/$target.log" || true
    fi
done
exit $status
