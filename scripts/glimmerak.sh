#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it with the given
# arguments (none: the launcher). The build's progress goes to standard
# error; standard output is the program's alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/build-progress.sh"
bash "$root/scripts/setup.sh"
if [ ! -x "$root/build-release/glimmerak" ]; then
  echo "glimmerak.sh: building the program in build-release (the first build takes a while; later runs build only what changed)" >&2
fi
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGK_TESTS=OFF >/dev/null
(cd "$root/build-release" && build_with_progress glimmerak)
exec "$root/build-release/glimmerak" "$@"
