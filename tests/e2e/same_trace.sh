#!/usr/bin/env bash
# Plays two input scripts of the same game (a pointer one and a keys or one-switch one) and
# checks that they trace the same game: the same events with the same fields in the same
# order, leaving out the focus moving (only keys move it), the settings the script's
# "# args:" line writes before the first scene, and the frame and time stamps (keys take
# their own time). An object removed as the farmer walks off may land a few
# events earlier or later against the panels the player opens, so removals are compared
# as a set.
# Usage: tests/e2e/same_trace.sh path/to/farmhurdles pointer_script.txt other_script.txt
set -uo pipefail
game="$1"; first="$2"; second="$3"
data="$(mktemp -d "${TMPDIR:-/tmp}/fh_same.XXXXXX")"
trap 'rm -rf "$data"' EXIT
for which in first second; do
  script="${!which}"
  # A line "# args: ..." in the script adds options, as in run_script.sh.
  extra=()
  while IFS= read -r line; do
    if [[ "$line" =~ ^#[[:space:]]*args:(.*)$ ]]; then
      read -r -a words <<< "${BASH_REMATCH[1]}"
      extra+=("${words[@]}")
    fi
  done < "$script"
  if ! "$game" --headless --data-dir "$data/$which" --input "$script" --trace "$data/$which.jsonl" "${extra[@]}"; then
    echo "$(basename "$script") did not play through" >&2
    exit 1
  fi
done
python3 - "$data/first.jsonl" "$data/second.jsonl" "$first" "$second" <<'PY'
import json, sys
def read(path):
    ordered, removed = [], []
    started = False
    for line in open(path):
        e = json.loads(line)
        started = started or e["event"] == "scene"
        # The focus moving, and the --pref settings written before the first scene.
        if e["event"] == "focus" or (e["event"] == "pref" and not started):
            continue
        e.pop("frame"); e.pop("time")
        text = json.dumps(e, sort_keys=True)
        (removed if e["event"] == "removed" else ordered).append(text)
    return ordered, sorted(removed)
a, b = read(sys.argv[1]), read(sys.argv[2])
for what, x, y in (("events", a[0], b[0]), ("removals", a[1], b[1])):
    if x == y:
        continue
    n = next((i for i, (p, q) in enumerate(zip(x, y)) if p != q), min(len(x), len(y)))
    print(f"the {what} part at {n}:", file=sys.stderr)
    print(f"  {sys.argv[3]}: {x[n] if n < len(x) else '(ended)'}", file=sys.stderr)
    print(f"  {sys.argv[4]}: {y[n] if n < len(y) else '(ended)'}", file=sys.stderr)
    sys.exit(1)
print(f"{len(a[0])} events and {len(a[1])} removals the same")
PY
