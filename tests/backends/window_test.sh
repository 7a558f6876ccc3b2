#!/usr/bin/env bash
# Runs the window tests under a virtual X display: the game window, its screenshots and
# real pointer events. A window test that skips here (no display after all) fails the run,
# since this is the only place they run. Usage: window_test.sh FH_WINDOW_TESTS_BINARY
set -euo pipefail
tests="$1"
# The X, D-Bus and GL driver libraries that SDL loads for a real window keep a few
# allocations for the life of the process and unload their code before the sanitizer's
# leak check can name them, so leak checking is off for window runs only; every other
# test keeps it, and address and undefined-behaviour checks stay on here too.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$tests" 2>&1 | tee "$log" || status=$?
if [ "$status" -eq 0 ] && grep -q '^\[  SKIPPED \]' "$log"; then
  echo "window_test.sh: window tests skipped under Xvfb; they must run here" >&2
  status=1
fi
if [ "$status" -eq 0 ] && ! grep -q '^\[  PASSED  \] [1-9]' "$log"; then
  echo "window_test.sh: no window test ran" >&2
  status=1
fi
exit "$status"
