#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while (FH_FUZZ_SECONDS, default
# 20) on its seed corpus in tests/fuzz-corpus/<target>/, from a fixed random seed
# (FH_FUZZ_SEED, default 1) so that a run can be repeated; FH_FUZZ_SEED=0 lets libFuzzer
# choose one (a longer hunt: FH_FUZZ_SECONDS=600 FH_FUZZ_SEED=0 fuzz/run.sh). New inputs go
# to a scratch folder; a crash leaves its input in build-fuzz/ and fails the run: fix the
# fault, then add the input to the corpus.
# Without clang++ or its runtime (libFuzzer) the run skips, saying why; in CI (CI=true) it
# fails instead, so a runner that lost clang cannot pass without fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FH_FUZZ_SECONDS:-20}"
seed="${FH_FUZZ_SEED:-1}"

in_ci() { [ -n "${CI:-}" ] && [ "${CI}" != "false" ] && [ "${CI}" != "0" ]; }
missing() {
  if in_ci; then
    echo "fuzz: FAILED, $1 (tools/setup.sh tests installs it); CI must run the fuzz targets" >&2
    exit 1
  fi
  echo "fuzz: $1; skipping the fuzz targets (tools/setup.sh tests installs it)"
  exit 0
}

command -v clang++ >/dev/null || missing "clang++ not found"
# The targets link libFuzzer and the sanitizer runtimes: a one-line target shows they are there.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 ||
  missing "clang++ cannot link libFuzzer, the clang runtime is missing"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFH_FUZZ=ON -DFH_TESTS=OFF >/dev/null
targets=(scene animator sound_library prefs input_script)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fh_fuzz_}"
for t in "${targets[@]}"; do
  corpus="tests/fuzz-corpus/$t"
  scratch="build-fuzz/corpus-$t"
  mkdir -p "$scratch"
  echo "== fuzz $t (${seconds} s, seed $seed)"
  "build-fuzz/fuzz/fh_fuzz_$t" -seed="$seed" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 "$scratch" "$corpus" 2>&1 | tail -n 12
done
