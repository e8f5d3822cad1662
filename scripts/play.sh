#!/usr/bin/env bash
# Sets up, builds and starts the game in the terminal; arguments go to kestrin (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target kestrin >/dev/null
exec build/kestrin "$@"
