#!/usr/bin/env bash
# Installs the Debian packages for one purpose; quiet when all of them are there.
#   tools/setup.sh game    build and play the desktop game (the default; ./run.sh)
#   tools/setup.sh tests   the game plus what its tests need (GoogleTest, Xvfb, the fuzzers'
#                          clang, the install test's validators)
#   tools/setup.sh web     the game plus the browser build and its test (emscripten, chromium)
#   tools/setup.sh speech  the speech-dispatcher client library, so the desktop game speaks
#                          when reading aloud is on (optional: it builds and plays without)
#   tools/setup.sh all     all of the above (./test.sh)
# Several purposes may be given at once. apt-get update runs only when something is missing,
# sudo only when not root.
set -euo pipefail

game=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  nlohmann-json3-dev fonts-noto-color-emoji fonts-noto-core fontconfig python3)
tests=(libgtest-dev googletest xvfb xauth xdotool clang desktop-file-utils appstream libebur128-dev)
web=(emscripten nodejs npm chromium)
speech=(libspeechd-dev)

usage() { echo "usage: tools/setup.sh [game|tests|web|speech|all]..." >&2; exit 2; }

wanted=("${game[@]}")
fuzz=0
for purpose in "${@:-game}"; do
  case "$purpose" in
    game) ;;
    tests) wanted+=("${tests[@]}"); fuzz=1 ;;
    web) wanted+=("${web[@]}") ;;
    speech) wanted+=("${speech[@]}") ;;
    all) wanted+=("${tests[@]}" "${web[@]}"); fuzz=1 ;;
    *) usage ;;
  esac
done

# A package counts as there when it is installed or an installed package provides it (a
# nodejs from elsewhere that carries its own npm, say).
provided="$(dpkg-query -W -f='${db:Status-Status} ${Provides}\n' 2>/dev/null | sed -n 's/^installed //p' |
  tr ',' '\n' | sed 's/ *(.*//; s/^ *//')"
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" || grep -qxF "$1" <<< "$provided"
}

# The fuzzers link libFuzzer from the clang runtime of the same major version as clang:
# libclang-rt-N-dev, or libclang-common-N-dev on releases that had no separate runtime
# package. N comes from the clang that is installed, else from the one apt would install.
clang_runtime() {
  local depends major
  if installed clang; then
    depends="$(dpkg-query -W -f='${Depends}' clang)"
  else
    depends="$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p')"
  fi
  major="$(grep -o 'clang-[0-9][0-9]*' <<< "$depends" | head -n 1 | cut -d- -f2)"
  [ -n "$major" ] || return 0
  if installed "libclang-rt-$major-dev" || apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
    echo "libclang-rt-$major-dev"
  else
    echo "libclang-common-$major-dev"
  fi
}

missing_of() {
  local p
  for p in "$@"; do installed "$p" || echo "$p"; done
}

runtime=""
[ "$fuzz" -eq 1 ] && runtime="$(clang_runtime)"
mapfile -t missing < <(missing_of "${wanted[@]}" $runtime)
# clang itself missing: its runtime's name is known only once apt's lists are read.
[ "$fuzz" -eq 1 ] && [ -z "$runtime" ] && missing+=("(clang runtime)")
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ "$fuzz" -eq 1 ]; then
  runtime="$(clang_runtime)"
  if [ -z "$runtime" ]; then
    echo "setup: apt offers no clang; the fuzz stage will skip itself" >&2
  fi
fi
mapfile -t missing < <(missing_of "${wanted[@]}" $runtime)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
