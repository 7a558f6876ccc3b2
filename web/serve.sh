#!/usr/bin/env bash
# Serves the built page on http://localhost:8080/ (or the port given); build it first
# with web/build.sh. A browser that accepts gzip gets the .gz copies build.sh made beside
# the files, sent with Content-Encoding: gzip.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
site="$root/build-web/site"
port="${1:-8080}"
[ -f "$site/index.html" ] || { echo "web/serve.sh: no page yet; run web/build.sh first" >&2; exit 1; }
echo "Farm Hurdles on http://localhost:$port/"
exec python3 - "$port" "$site" <<'PY'
import http.server
import os
import sys

port, site = int(sys.argv[1]), sys.argv[2]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=site, **kwargs)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or not os.path.isfile(gz):
            return super().send_head()
        f = open(gz, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def end_headers(self):
        # The service worker itself is always asked for afresh, so a new build is found.
        if self.path.endswith("service-worker.js"):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
PY
