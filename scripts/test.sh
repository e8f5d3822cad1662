#!/usr/bin/env bash
# Sets up, builds and runs every test. Arguments go to CMake (e.g. -DKESTRIN_WERROR=ON);
# BUILD_DIR chooses another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
