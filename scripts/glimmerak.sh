#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it with the given
# arguments (none: the launcher).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGK_TESTS=OFF >/dev/null
ninja -C "$root/build-release" glimmerak >/dev/null
exec "$root/build-release/glimmerak" "$@"
