#!/usr/bin/env bash
# Builds everything and runs the tests: once with warnings as errors, then once more
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh all
jobs="$(nproc)"
for variant in build-test:OFF build-asan:ON; do
  dir="${variant%%:*}"; sanitize="${variant##*:}"
  echo "== $dir (sanitizers $sanitize)"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFH_WERROR=ON -DFH_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
done

# The readers of outside data under libFuzzer, ~20 s each (skips itself without clang++).
echo "== fuzz"
fuzz/run.sh

# The browser version on a phone-sized touch screen (skips itself without its tools).
echo "== web (headless Chromium)"
web/test.sh
