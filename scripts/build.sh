#!/usr/bin/env bash
# Installs what the build needs when it is missing (scripts/setup.sh), then
# configures and builds into build/ (executables in build/bin). Arguments go to
# `cmake --build`, e.g. `--target zarno-console`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build "$@"
