#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# a warning check with g++, then a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer that runs a short smoke of every fuzz target and
# every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/setup.sh"

echo "== warning check (g++, -Werror)"
cmake -S "$root" -B "$root/build-gcc" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DGK_WERROR=ON -DGK_TESTS=ON -DGK_BENCH=ON >/dev/null
ninja -C "$root/build-gcc" -j "$jobs"

echo "== sanitizer build (clang, ASan + UBSan)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
  -DGK_SANITIZE=ON -DGK_FUZZ=ON -DGK_TESTS=ON >/dev/null
ninja -C "$root/build-asan" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fuzz_seconds="${GK_FUZZ_SECONDS:-10}"
shopt -s nullglob
fuzzers=("$root"/build-asan/fuzz_*)
if [ ${#fuzzers[@]} -gt 0 ]; then
  echo "== fuzz smoke (${fuzz_seconds}s each)"
  fuzz_home="$(mktemp -d)"
  for f in "${fuzzers[@]}"; do
    corpus="$(mktemp -d)"
    seeds="$root/fuzz/corpus/$(basename "$f" | sed 's/^fuzz_//')"
    dirs=("$corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    if ! HOME="$fuzz_home" "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
        -artifact_prefix="$corpus/" "${dirs[@]}" >"$corpus/log" 2>&1; then
      echo "fuzz target $(basename "$f") found a fault:" >&2
      tail -n 40 "$corpus/log" >&2
      exit 1
    fi
    echo "$(basename "$f"): $(grep -Eo 'Done [0-9]+ runs.*' "$corpus/log" | tail -n1)"
    rm -rf "$corpus"
  done
  rm -rf "$fuzz_home"
fi

echo "== tests"
cd "$root/build-asan"
ctest -j "$jobs" --output-on-failure --timeout 600
