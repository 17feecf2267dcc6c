#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test through ctest, the
# packaging check among them (packaging/check-package.sh: builds the .deb,
# starts the console unpacked from it, validates it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
