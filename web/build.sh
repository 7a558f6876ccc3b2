#!/usr/bin/env bash
# Builds the browser version into a folder of static files (default build-web/site):
# index.html, the JavaScript and WebAssembly, the packed assets, the manifest and icons.
# Usage: web/build.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web/site}"
build="$root/build-web/cmake"
if ! command -v emcmake >/dev/null; then
  echo "web/build.sh: emscripten is missing (tools/setup.sh installs it)" >&2
  exit 1
fi
# Debian's emscripten runs its tools with the system's node and needs Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$root/web" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
mkdir -p "$out"
cp "$build"/farmhurdles.js "$build"/farmhurdles.wasm "$build"/farmhurdles.data "$out"/
cp "$root"/src/backends/web/shell.html "$out"/index.html
# The version is CMake's project version, the same as the desktop game's --version.
version="$(sed -n 's/^project(FarmHurdles VERSION \([0-9][0-9.]*\).*/\1/p' "$root"/CMakeLists.txt)"
[ -n "$version" ] || { echo "web/build.sh: no project version in CMakeLists.txt" >&2; exit 1; }
sed "s/@PROJECT_VERSION@/$version/" "$root"/src/backends/web/manifest.webmanifest > "$out"/manifest.webmanifest
python3 "$root"/src/backends/web/make_icon.py "$out"/icon-192.png 192
python3 "$root"/src/backends/web/make_icon.py "$out"/icon-512.png 512
echo "web/build.sh: the page is in $out"
