#!/usr/bin/env bash
# Plays one input script against the game, headless, with fresh saves in a temporary
# folder; exits with the game's status. A line "# args: ..." in the script adds options
# (for example "# args: --scene Level1 --pref ClearLevels=2").
# Usage: tests/e2e/run_script.sh path/to/farmhurdles path/to/script.txt [more options]
set -uo pipefail
game="$1"; script="$2"; shift 2
data="$(mktemp -d "${TMPDIR:-/tmp}/fh_e2e.XXXXXX")"
trap 'rm -rf "$data"' EXIT
extra=()
while IFS= read -r line; do
  if [[ "$line" =~ ^#[[:space:]]*args:(.*)$ ]]; then
    read -r -a words <<< "${BASH_REMATCH[1]}"
    extra+=("${words[@]}")
  fi
done < "$script"
"$game" --headless --data-dir "$data/saves" --input "$script" --trace "$data/trace.jsonl" "${extra[@]}" "$@"
status=$?
if [ "$status" -ne 0 ] && [ -f "$data/trace.jsonl" ]; then
  echo "--- last trace lines of $(basename "$script") (status $status):" >&2
  tail -n 25 "$data/trace.jsonl" >&2
fi
exit "$status"
