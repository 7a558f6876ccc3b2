#!/usr/bin/env bash
# Runs the window tests under a virtual X display: the game window, its screenshots and
# real pointer events. Usage: window_test.sh FH_TESTS_BINARY
set -euo pipefail
tests="$1"
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$tests" --gtest_filter='SdlWindow.*'
