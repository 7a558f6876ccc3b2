#!/usr/bin/env bash
# Builds the game and starts it. Any arguments go to the game (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFH_TESTS=OFF >/dev/null
cmake --build build --target farmhurdles -j"$(nproc)"
exec build/farmhurdles "$@"
