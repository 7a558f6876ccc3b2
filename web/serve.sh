#!/usr/bin/env bash
# Serves the built page on http://localhost:8080/ (or the port given); build it first
# with web/build.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
site="$root/build-web/site"
port="${1:-8080}"
[ -f "$site/index.html" ] || { echo "web/serve.sh: no page yet; run web/build.sh first" >&2; exit 1; }
echo "Farm Hurdles on http://localhost:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
