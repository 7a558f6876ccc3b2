#!/usr/bin/env python3
"""Refuses an include that climbs a layer of the source tree.

Layers, lowest first: platform/ (the interfaces the game sees), engine/ (behind them),
backends/ (backend.h, one folder per backend side by side, and shared/ for what they
all use), the game's five rooms, and app/ on top. Usage: check_layers.py SRC_DIR;
exit 1 with one line per climbing include, naming the file and line.
"""
import pathlib
import re
import sys

GAME = ("catalogue", "station", "scripts", "screens", "audio")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(room, sub, target):
    """May a file in src/<room>/<sub>/ include "target"?"""
    top = target.split("/", 1)[0]
    if room == "app":
        return True
    if room == "platform":
        return top == "platform"
    if room == "engine":
        return top in ("platform", "engine") or target == "backends/backend.h"
    if room == "backends":
        if top == "platform" or target == "backends/backend.h":
            return True
        # A backend sees only its own folder and the pieces all backends share, never a
        # sibling's.
        return target.startswith(f"backends/{sub}/") or target.startswith("backends/shared/")
    if room in GAME:
        return top == "platform" or top in GAME
    return False


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        parts = path.relative_to(src).parts
        room, sub = parts[0], parts[1] if len(parts) > 2 else ""
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            # Includes relative to the file itself stay inside its own folder.
            if "/" not in target:
                continue
            if not allowed(room, sub, target):
                faults.append(f"{path}:{number}: {room}/ may not include \"{target}\"")
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
