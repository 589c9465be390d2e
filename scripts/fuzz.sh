#!/usr/bin/env bash
# Open-ended fuzzing, for a developer before landing a reader:
#
#   scripts/fuzz.sh [seconds] [target...]
#
# Runs each named fuzz target (all of them when none is named; a name is the
# build target's name without "fuzz_", for most the file name in fuzz/
# without ".cpp") for the given number of seconds (default
# 60) from a random start, several targets at a time (GK_FUZZ_JOBS, default
# half the processors). It builds the targets first in the sanitizer build
# that scripts/test.sh makes (build-asan).
#
# Each target works in its own folder, build-asan/fuzzing/<target>/: the
# corpus it grew (kept and reused by the next run, beside the seeds in
# fuzz/corpus/<target>/), its findings (crash-*, leak-*, oom-*, timeout-*,
# kept until you remove them), its log and a private HOME and TMPDIR. A
# finding that should stay covered belongs in fuzz/corpus/<target>/ once the
# fault is mended. The script ends non-zero when a target found something in
# this run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
seconds=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
jobs="${GK_FUZZ_JOBS:-$(( ($(nproc) + 1) / 2 ))}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
    -DGK_SANITIZE=ON -DGK_FUZZ=ON -DGK_TESTS=ON >/dev/null
fi
# The build knows every target, those of fuzz/ and the test build's own.
known=()
while read -r t; do known+=("$t"); done < <(ninja -C "$build" -t targets all | grep -Eo '^fuzz_[A-Za-z0-9_]+:' | sed 's/^fuzz_//; s/:$//' | sort -u)
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=("${known[@]}")
fi
for t in "${targets[@]}"; do
  if ! printf '%s\n' "${known[@]}" | grep -qx -- "$t"; then
    echo "fuzz.sh: no fuzz target named $t (see fuzz/*.cpp)" >&2
    exit 2
  fi
done
ninja --quiet -C "$build" -j "$jobs" "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export root build seconds

echo "== fuzzing ${#targets[@]} target(s) for ${seconds}s each, $jobs at a time"
fuzz_one() {
  name="$1"
  dir="$build/fuzzing/$name"
  mkdir -p "$dir/corpus" "$dir/findings" "$dir/home" "$dir/tmp"
  seeds="$root/fuzz/corpus/$name"
  dirs=("$dir/corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  # A single input that takes half a minute is a hang as far as a player
  # is concerned.
  if (cd "$dir" && HOME="$dir/home" TMPDIR="$dir/tmp" "$build/fuzz_$name" -max_total_time="$seconds" \
        -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$dir/findings/" "${dirs[@]}" >"$dir/log" 2>&1); then
    echo "$name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second\(s\)' "$dir/log" | tail -n1)," \
      "$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$dir/log" | tail -n1)"
  else
    echo "$name: FOUND A FAULT (log: $dir/log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$dir/log" | head -n 6 | sed 's/^/  /'
    return 1
  fi
}
export -f fuzz_one
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {} || status=1

findings=()
for t in "${targets[@]}"; do
  for f in "$build/fuzzing/$t/findings"/*; do
    [ -e "$f" ] && findings+=("$f")
  done
done
if [ ${#findings[@]} -gt 0 ]; then
  echo "== findings kept, this run's and earlier ones (replay: $build/fuzz_<target> <file>)"
  printf '  %s\n' "${findings[@]}"
fi
exit "$status"
