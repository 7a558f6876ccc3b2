#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium on a phone-sized touch
# screen. Skips, saying why, where emscripten, Chromium, node or npm is missing; in CI
# (CI=true) it fails instead, so a runner without them cannot pass untested.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missing=()
command -v emcmake >/dev/null || missing+=("emscripten")
command -v chromium >/dev/null || missing+=("chromium")
command -v node >/dev/null || missing+=("node")
command -v npm >/dev/null || missing+=("npm")
if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "${CI:-}" ] && [ "${CI}" != "false" ] && [ "${CI}" != "0" ]; then
    echo "web/test.sh: FAILED, the browser test needs ${missing[*]} (tools/setup.sh web installs them); CI must run it" >&2
    exit 1
  fi
  echo "web/test.sh: SKIPPED, the browser test needs ${missing[*]} (tools/setup.sh web installs them)"
  exit 0
fi
"$here/build.sh" >/dev/null
if [ ! -d "$here/node_modules/playwright-core" ]; then
  # Only the driver: the test runs the system's Chromium, no browser is downloaded.
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
cd "$here"
node --test e2e.test.mjs layout.test.mjs
