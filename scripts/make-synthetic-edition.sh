#!/usr/bin/env bash
# Writes the synthetic title A edition (tests/support/synthetic_edition.h)
# into a folder, with the test build's catalogue file beside it, for a
# person who wants to look at the files or play them with the test build:
#
#   scripts/make-synthetic-edition.sh [--skirmish | --far-side | --victory | --iigs | --fmtowns | --amiga36 | --amiga20 | --veskar | --veskar-iso | --veskar-jp | --veskar-fixtures | --veskar-captures | --tk2 | --rqz-atari | --rqz-fmtowns | --rqz-amiga31 | --zorva] <folder> [<catalogue file>]
#   scripts/make-synthetic-edition.sh --rqz-amiga35 | --rqz-amiga35-multi <folder> [<catalogue file>]
#   GLIMMERAK_TEST_CATALOGUE=<folder>.catalogue <build>/glimmerak-testbuild --scan-data --data-dir <folder>
#   GLIMMERAK_TEST_CATALOGUE=<folder>.catalogue <build>/glimmerak-testbuild --game tk1 --data-dir <folder>
#
# --skirmish writes the variant with a weak group and a food item near the
# start, --far-side the one with a group on each far side square of the
# start view, --victory the one with a button in the hall that wins the
# game; --iigs an Apple IIGS 2.1 installation ("disk.po"), --fmtowns the
# FM Towns English edition (with the playable dungeon), --amiga36 the Amiga 3.6 multilanguage edition,
# --amiga20 the Amiga 2.0 English floppy edition; --veskar, --veskar-iso and
# --veskar-jp title D's synthetic disc (the US BIN/CUE set, the US ISO with
# its sheet, the Japanese disc; each with its start-up tiles, prompt, font
# and stage-two palette); --veskar-fixtures, for that synthetic disc only,
# the Backup RAM template, the capture bundle and the capture manifest the
# tests build (the manifest with the US disc it names in us/ and the
# captured run's System Card and loader trace in run/; with a catalogue
# that knows the bundle and the System Card); --veskar-captures a captured run of that
# disc's loader (system card image, dynamic CD read captures and coalesced
# loader traces of both BINs, controller-wait capture, FIFO payload trace,
# the ten preflight texts, and in evidence/ the runtime chain's evidence
# texts; with a catalogue that knows the system card); --tk2 the title C edition (DOS folder with
# its start-up files and intro movie, zip, FM Towns CD image, Macintosh zip, Amiga installer); --rqz-atari title B's Atari ST 2.1 English edition
# on two floppy images (mtools and hmsa needed) with its utility disk in a 7z archive (7zz);
# --rqz-fmtowns title B's FM Towns English CD as a BIN with its CUE sheet and
# a plain ISO (genisoimage needed); --rqz-amiga31 title B's Amiga 3.1
# multilanguage edition in one folder; --rqz-amiga35 and --rqz-amiga35-multi
# title B's Amiga 3.5 English and multilingual editions, each in one folder;
# --zorva title E's disc as a CUE sheet with
# its tracks, an ISO image, a zip, a 7z package and an extracted folder (one
# subfolder each), and in save/ a save of that disc that --save resumes. It uses a build folder
# that has the tests (GK_BUILD_DIR, else the first build-* folder configured
# with them, else a new build-synthetic) and builds the tool and the test
# build there first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
usage="usage: $0 [--skirmish | --far-side | --victory | --iigs | --fmtowns | --amiga36 | --amiga20 | --veskar | --veskar-iso | --veskar-jp | --veskar-fixtures | --veskar-captures | --tk2 | --rqz-atari | --rqz-fmtowns | --rqz-amiga31 | --zorva] <folder> [<catalogue file>]"
# Asking for the usage builds nothing: on a fresh clone the build below
# takes minutes.
case "${1:-}" in
-h | --help)
  echo "$usage"
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}"
  exit 0
  ;;
esac
args=$#
# Title B's Amiga 3.5 editions.
case "${1:-}" in --rqz-amiga35 | --rqz-amiga35-multi) args=$((args - 1)) ;; esac
case "${1:-}" in --skirmish | --far-side | --victory | --iigs | --fmtowns | --amiga36 | --amiga20 | --veskar | --veskar-iso | --veskar-jp | --veskar-fixtures | --veskar-captures | --tk2 | --rqz-atari | --rqz-fmtowns | --rqz-amiga31 | --zorva) args=$((args - 1)) ;; esac
if [ "$args" -lt 1 ] || [ "$args" -gt 2 ]; then
  echo "$usage" >&2
  exit 2
fi
build="${GK_BUILD_DIR:-}"
if [ -z "$build" ]; then
  for d in "$root"/build-*; do
    if [ -f "$d/build.ninja" ] && grep -q 'make_synthetic_edition' "$d/build.ninja"; then
      build="$d"
      break
    fi
  done
fi
configure=0
if [ -z "$build" ]; then
  build="$root/build-synthetic"
  configure=1
fi
if [ ! -x "$build/make-synthetic-edition" ] || [ ! -x "$build/glimmerak-testbuild" ]; then
  echo "make-synthetic-edition.sh: building the tool and the test build in $build (the first build takes a while)" >&2
fi
if [ "$configure" -eq 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DGK_TESTS=ON >/dev/null
fi
source "$root/scripts/build-progress.sh"
(cd "$build" && build_with_progress -j3 make_synthetic_edition glimmerak_testbuild)
"$build/make-synthetic-edition" "$@"
# The lines above name the test build by its name only: say where it lies,
# so the printed commands can be typed from any folder.
echo "glimmerak-testbuild: $build/glimmerak-testbuild"
