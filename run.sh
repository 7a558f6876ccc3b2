#!/usr/bin/env bash
# Builds the game and starts it; installs only what building and playing need (see
# tools/setup.sh). Any arguments go to the game (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh game
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFH_TESTS=OFF >/dev/null
cmake --build build --target farmhurdles -j"$(nproc)"
exec build/farmhurdles "$@"
