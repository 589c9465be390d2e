# Sourced by the scripts that build (glimmerak.sh, make-synthetic-edition.sh,
# test.sh): `build_with_progress <ninja arguments>` runs ninja with what it
# prints on standard error, so a script's own output (the program's, the
# commands it prints to type) stays apart from the build's.
#
# On a terminal ninja keeps its progress on one line it rewrites. Into a
# file or a pipe it writes a line per step, thousands on a first build:
# there only the first step's line and one at each tenth of the build are
# kept, and every other line (a warning, a failed step's command and its
# errors, ninja's own last words) as ninja wrote it. The result is ninja's.
build_with_progress() {
  if [ -t 2 ]; then
    ninja "$@" >&2
    return
  fi
  ninja "$@" 2>&1 | awk '
    /^\[[0-9]+\/[0-9]+\] / {
      split(substr($1, 2), count, "/")
      done = count[1] + 0; total = count[2] + 0
      tenth = total > 0 ? int(done * 10 / total) : 0
      if (done == 1 || done == total || tenth > shown) { shown = tenth; print; fflush() }
      next
    }
    { print; fflush() }' >&2
  return "${PIPESTATUS[0]}"
}
