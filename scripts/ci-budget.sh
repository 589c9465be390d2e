#!/usr/bin/env bash
# Runs CI (.ci/run) the way CI does, from a clean clone of a commit, pinned
# to a set of cores, and prints the wall and processor time of each stage:
#
#   scripts/ci-budget.sh [--cores 0,1] [--fresh-cache] [--cache-dir D] [--load] [<commit>]
#
# --cores        the cores to run on (taskset list; default 0,1: the smallest
#                CI machine)
# --fresh-cache  an empty compiler cache, as on a machine that never built
#                the project (default: the user's cache, as a second CI run
#                on the same machine has it)
# --cache-dir    the compiler cache to use (with --fresh-cache: emptied
#                first), to measure a warm run after a fresh one
# --load         one busy loop per core of the set beside the run, to show
#                that the verdict does not depend on the machine's load
# <commit>       what to clone (default HEAD)
#
# The budget: under 45 minutes on two cores from a fresh cache, under 15
# with a warm cache after a one-file change; the limit on any CI run is 90.
# Each stage's wall and processor time are printed (the side lane's stages
# after the main lane's), with the machine's load over the run: on a
# machine other work keeps busy the wall times grow, the processor times
# much less, and half their sum is what two quiet cores would take. The
# run's whole log is kept (the path is printed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="0,1" fresh=0 load=0 commit="HEAD" cache_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --fresh-cache) fresh=1; shift ;;
    --cache-dir) cache_dir="$2"; shift 2 ;;
    --load) load=1; shift ;;
    -h | --help) sed -n '2,25p' "$0"; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) commit="$1"; shift ;;
  esac
done
command -v taskset >/dev/null || { echo "taskset is missing (util-linux)" >&2; exit 2; }
sha="$(git -C "$root" rev-parse --verify "$commit^{commit}")"
# The clone stands at the same path on every run, as in a CI whose
# workspace keeps its place: the compiler cache serves the test files only
# there, since their precompiled header holds the path it was made at.
work="${TMPDIR:-/tmp}/ci-budget"
exec 9>"$work.lock"
flock -n 9 || { echo "another ci-budget run holds $work" >&2; exit 2; }
rm -rf "$work"
mkdir -p "$work"
# Some tests run the built program as the user nobody (so that file
# permissions bind it): the clone must be readable as a checkout is.
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
  # A fresh cache nobody asked to keep goes with the clone.
  if [ -z "$cache_dir" ]; then rm -rf "$work.ccache"; fi
}
trap cleanup EXIT
git clone -q --no-local "$root" "$work/clone"
git -C "$work/clone" checkout -q "$sha"
if [ "$fresh" -eq 1 ]; then
  # Empty, and kept apart from the clone: --cache-dir names where, so that a
  # run after it can start from what this one filled.
  export CCACHE_DIR="${cache_dir:-$work.ccache}"
  rm -rf "$CCACHE_DIR"
elif [ -n "$cache_dir" ]; then
  export CCACHE_DIR="$cache_dir"
fi
if [ "$load" -eq 1 ]; then
  # One loop per core, ranges (0-7) included.
  IFS=, read -r -a list <<<"$cores"
  for item in "${list[@]}"; do
    for c in $(seq "${item%-*}" "${item#*-}"); do
      taskset -c "$c" sh -c 'while :; do :; done' &
      pids+=($!)
    done
  done
fi
echo "ci-budget: commit ${sha:0:12}, cores $cores, $([ "$fresh" -eq 1 ] && echo fresh || echo warm) cache$([ "$load" -eq 1 ] && echo ', under load' || true)"
# The machine's one-minute load average, sampled every half minute while
# the run lasts.
(while :; do cut -d' ' -f1 /proc/loadavg; sleep 30; done) >"$work/loads" 2>/dev/null &
pids+=($!)
start="$(date +%s)"
set +e
CI=true taskset -c "$cores" bash "$work/clone/.ci/run" </dev/null >"$work/log" 2>&1
rc=$?
set -e
end="$(date +%s)"
grep -E '^== stage time:|tests passed|tests failed' "$work/log" || true
awk '{ s += $1; n++; if ($1 > max) max = $1; if (n == 1 || $1 < min) min = $1 }
     END { if (n) printf "ci-budget: load average over the run %.1f (from %.1f to %.1f) on %d processors\n", s / n, min, max, '"$(nproc --all)"' }' "$work/loads"
# The clone goes; its log stays.
kept="${TMPDIR:-/tmp}/ci-budget-${sha:0:12}.log"
cp "$work/log" "$kept"
if [ "$rc" -ne 0 ]; then
  echo "--- the run failed (exit $rc); its last lines:"
  tail -n 40 "$work/log"
fi
echo "ci-budget: the run's whole log is $kept"
echo "ci-budget: exit $rc, wall $(((end - start) / 60)) min $(((end - start) % 60)) s"
exit "$rc"
