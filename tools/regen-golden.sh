#!/usr/bin/env bash
# Rewrites every golden trace under tests/golden/ (the demo and each station run) from a
# build's game. Every run is played twice; nothing is written unless all of them succeed
# and each repeats itself exactly.
# Only after a change of behaviour made on purpose: see "Golden traces" in README.md.
# Usage: tools/regen-golden.sh [BUILD_DIR] [GAME_OPTIONS...]    (BUILD_DIR: build-test)
#   e.g. tools/regen-golden.sh build --assets /elsewhere/assets
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build-test}"
[ $# -gt 0 ] && shift
game="$build/farmhurdles"
[ -x "$game" ] || { echo "regen-golden: no game at $game (build it first)" >&2; exit 2; }
exec python3 "$root/tests/golden/compare_trace.py" --regen "$(cd "$build" && pwd)/farmhurdles" \
  "$root/tests/golden" -- "$@"
