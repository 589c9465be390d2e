#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# a warning check with g++, then a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer that runs a short smoke of every fuzz target and
# every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/setup.sh"

# The program and the benchmarks must build warning-free with g++; the tests
# themselves are compiled by the sanitizer build below.
echo "== warning check (g++, -Werror)"
cmake -S "$root" -B "$root/build-gcc" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DGK_WERROR=ON -DGK_TESTS=OFF -DGK_BENCH=ON >/dev/null
ninja -C "$root/build-gcc" -j "$jobs"

echo "== sanitizer build (clang, ASan + UBSan)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
  -DGK_SANITIZE=ON -DGK_FUZZ=ON -DGK_TESTS=ON >/dev/null
ninja -C "$root/build-asan" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fuzz_seconds="${GK_FUZZ_SECONDS:-5}"
shopt -s nullglob
fuzzers=("$root"/build-asan/fuzz_*)
if [ ${#fuzzers[@]} -gt 0 ]; then
  echo "== fuzz smoke (${fuzz_seconds}s each)"
  fuzz_work="$(mktemp -d)"
  export root fuzz_seconds fuzz_work
  # Each target runs from its seed folder (when there is one) into a scratch
  # corpus, in a private HOME, several targets at a time.
  run_one() {
    f="$1"
    name="$(basename "$f" | sed 's/^fuzz_//')"
    dir="$fuzz_work/$name"
    mkdir -p "$dir/corpus" "$dir/home"
    seeds="$root/fuzz/corpus/$name"
    dirs=("$dir/corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    if (cd "$dir" && HOME="$dir/home" "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
          -artifact_prefix="$dir/" "${dirs[@]}" >"$dir/log" 2>&1); then
      echo "$name: $(grep -Eo 'Done [0-9]+ runs.*' "$dir/log" | tail -n1)"
    else
      echo "fuzz target $name found a fault:"
      tail -n 40 "$dir/log"
      return 1
    fi
  }
  export -f run_one
  printf '%s\n' "${fuzzers[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
  rm -rf "$fuzz_work"
fi

echo "== tests"
cd "$root/build-asan"
ctest -j "$jobs" --output-on-failure --timeout 600

# The tests of the worker threads and what they share with the main thread,
# once more under ThreadSanitizer.
echo "== thread sanitizer (clang, the worker-thread tests)"
tsan_tests=(
  test_platform_platform_thread_test
  test_platform_platform_dialog_test
  test_shared_media_asset_find_md5_test
  test_launcher_model_startup_scan_m12_test
  test_launcher_model_data_dir_scan_m12_test
  test_launcher_model_launcher_dialogs_m12_test
)
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
  -DGK_TSAN=ON -DGK_TESTS=ON >/dev/null
ninja -C "$root/build-tsan" -j "$jobs" "${tsan_tests[@]}"
cd "$root/build-tsan"
for t in "${tsan_tests[@]}"; do
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" "./$t" --gtest_brief=1
done
