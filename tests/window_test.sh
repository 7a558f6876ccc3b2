#!/usr/bin/env bash
# Runs the window tests under a virtual X display: the game window, its screenshots and
# real pointer events. Usage: window_test.sh FH_TESTS_BINARY
set -euo pipefail
tests="$1"
# The X, D-Bus and GL driver libraries that SDL loads for a real window keep a few
# allocations for the life of the process and unload their code before the sanitizer's
# leak check can name them, so leak checking is off for window runs only; every other
# test keeps it, and address and undefined-behaviour checks stay on here too.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$tests" --gtest_filter='SdlWindow.*'
