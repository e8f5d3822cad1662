#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs them side by side, each for SECONDS
# (default 30) from a copy of its seeds, so the checked-in corpus stays as it is. A target that
# crashes fails the run; its report and the input that did it (base64 and hex) are printed, since a
# log may be all that is left of the run.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   e.g. scripts/fuzz.sh 600 save_file_fuzz
# BUILD_DIR chooses the build folder (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang-14 libclang-rt-14-dev

seconds=${1:-30}
shift || true
build_dir=${BUILD_DIR:-build-fuzz}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRIN_FUZZ=ON -DKESTRIN_BENCH=OFF >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi
cmake --build "$build_dir" --target "${targets[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-fuzz-run-XXXXXX")
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus" "$work/$target/found"
  seeds="tests/fuzz/corpus/${target%_fuzz}"
  if [ -d "$seeds" ]; then
    cp -R "$seeds/." "$work/$target/corpus/"
  fi
  "$build_dir/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/$target/found/" "$work/$target/corpus" >"$work/$target/log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log")
    coverage=$(grep -o 'cov: [0-9]*' "$work/$target/log" | tail -n 1)
    echo "$target: ${runs:-?} runs in ${seconds} s, ${coverage:-cov: ?}, no crash"
  else
    failed+=("$target")
    echo "=== $target FAILED; its log without the fuzzer's progress lines:"
    grep -v -e '^#[0-9]' -e 'NEW_FUNC' "$work/$target/log" | tail -n 150
    for found in "$work/$target/found"/*; do
      [ -f "$found" ] || continue
      case "$(basename "$found")" in slow-unit-*) continue ;; esac
      echo "--- $(basename "$found") ($(stat -c %s "$found") bytes), base64:"
      base64 -w 0 "$found"
      echo
      echo "--- as hex (first 4 KiB):"
      head -c 4096 "$found" | od -A x -t x1z -v
    done
    echo "To replay: base64 -d > input <<< '...'; $build_dir/$target input"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing failed: ${failed[*]} (work folder $work)"
  exit 1
fi
rm -rf "$work"
