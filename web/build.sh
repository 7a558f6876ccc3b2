#!/usr/bin/env bash
# Builds the browser version into a folder of static files (default build-web/site):
# index.html, the JavaScript and WebAssembly, the packed assets, the manifest and icons,
# the service worker that keeps an offline copy, and a .gz beside each text-like file for
# servers that send files compressed (web/serve.sh does).
# Usage: web/build.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web/site}"
build="${FH_WEB_BUILD_DIR:-$root/build-web/cmake}"  # another folder lets two builds run side by side
web="$root/src/backends/web"
if ! command -v emcmake >/dev/null; then
  echo "web/build.sh: emscripten is missing (tools/setup.sh installs it)" >&2
  exit 1
fi
# Debian's emscripten runs its tools with the system's node and needs Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$root/web" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
mkdir -p "$out"
rm -f "$out"/*.gz
cp "$build"/farmhurdles.js "$build"/farmhurdles.wasm "$build"/farmhurdles.data "$out"/
size() { stat -c %s "$out/$1"; }
# The loading screen counts the bytes of the three files the game is made of.
sed -e "s/@SIZE_JS@/$(size farmhurdles.js)/" -e "s/@SIZE_WASM@/$(size farmhurdles.wasm)/" \
    -e "s/@SIZE_DATA@/$(size farmhurdles.data)/" "$web"/shell.html > "$out"/index.html
# The version is CMake's project version, the same as the desktop game's --version.
version="$(sed -n 's/^project(FarmHurdles VERSION \([0-9][0-9.]*\).*/\1/p' "$root"/CMakeLists.txt)"
[ -n "$version" ] || { echo "web/build.sh: no project version in CMakeLists.txt" >&2; exit 1; }
sed "s/@PROJECT_VERSION@/$version/" "$web"/manifest.webmanifest > "$out"/manifest.webmanifest
python3 "$web"/make_icon.py "$out"/icon-192.png 192
python3 "$web"/make_icon.py "$out"/icon-512.png 512
python3 "$web"/make_icon.py --maskable "$out"/icon-maskable-512.png 512
# The offline copy is named after the build's files, so a new build is a new cache.
files=(index.html farmhurdles.js farmhurdles.wasm farmhurdles.data manifest.webmanifest
       icon-192.png icon-512.png icon-maskable-512.png)
build_id="$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)"
sed "s/@BUILD@/$build_id/" "$web"/service_worker.js > "$out"/service-worker.js
for f in index.html farmhurdles.js farmhurdles.wasm farmhurdles.data manifest.webmanifest service-worker.js; do
  gzip -9 -n -k -f "$out/$f"
done
echo "web/build.sh: the page is in $out (build $build_id)"
