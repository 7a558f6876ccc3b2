#!/usr/bin/env python3
"""Plays a golden run headless with fresh saves and compares its trace with the golden.

  compare_trace.py GAME NAME GOLDEN [-- GAME_OPTIONS...]
  compare_trace.py --regen GAME FOLDER [-- GAME_OPTIONS...]

NAME is "demo" (the game playing itself, --demo) or a station run such as L2_S3_opt4, which
plays the input script stations.py makes for it. On a difference it prints the first
differing line, expected and actual, with a few lines around it, and exits 1.
--regen plays every run twice and, when all succeed and each repeats itself exactly, writes
FOLDER/demo.trace and FOLDER/stations/NAME.trace (tools/regen-golden.sh). Options after
"--" go to the game.
"""
import glob
import os
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stations  # noqa: E402

CONTEXT = 3


def run(game, name, extra, workdir):
    saves = os.path.join(workdir, "saves")
    os.mkdir(saves)
    trace = os.path.join(workdir, "trace.jsonl")
    cmd = [game, "--headless", "--data-dir", saves, "--trace", trace]
    if name == "demo":
        cmd.append("--demo")
    else:
        text = stations.script(name)
        script = os.path.join(workdir, name + ".txt")
        with open(script, "w") as f:
            f.write(text)
        first = text.splitlines()[0]
        assert first.startswith("# args:")
        cmd += ["--input", script] + shlex.split(first[len("# args:"):])
    cmd += extra
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    lines = []
    if os.path.exists(trace):
        with open(trace) as f:
            lines = f.read().splitlines()
    if proc.returncode != 0:
        print(f"{name}: the game exited with status {proc.returncode}", file=sys.stderr)
        print(proc.stderr.rstrip(), file=sys.stderr)
        print("--- last trace lines:", file=sys.stderr)
        for line in lines[-15:]:
            print(line, file=sys.stderr)
        return None
    return lines


def show(label, lines, n):
    print(f"  {label}:")
    for k in range(max(0, n - CONTEXT), min(len(lines), n + CONTEXT + 1)):
        print(f"  {'>' if k == n else ' '}{k + 1:6}  {lines[k]}")
    if n >= len(lines):
        print(f"  >{n + 1:6}  <end of trace>")


def compare(expected, actual, golden):
    n = next((k for k, (e, a) in enumerate(zip(expected, actual)) if e != a),
             min(len(expected), len(actual)))
    if n == len(expected) == len(actual):
        return True
    print(f"{golden}: first difference at line {n + 1} "
          f"(golden {len(expected)} lines, this run {len(actual)})")
    print(f"  expected: {expected[n] if n < len(expected) else '<end of trace>'}")
    print(f"  actual:   {actual[n] if n < len(actual) else '<end of trace>'}")
    show("golden", expected, n)
    show("this run", actual, n)
    return False


def golden_path(folder, name):
    return os.path.join(folder, "demo.trace" if name == "demo" else f"stations/{name}.trace")


def play(game, name, extra):
    with tempfile.TemporaryDirectory(prefix="fh_golden.") as workdir:
        return run(game, name, extra, workdir)


def regen(game, folder, extra):
    """Plays every run twice; stores the traces only when all succeed and repeat exactly."""
    runs = ["demo"] + list(stations.names())
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        first = list(pool.map(lambda n: play(game, n, extra), runs))
        second = list(pool.map(lambda n: play(game, n, extra), runs))
    bad = [n for n, a in zip(runs, first) if a is None]
    for name, a, b in zip(runs, first, second):
        if a is not None and not compare(a, b or [], f"{name} (first play vs second)"):
            bad.append(name)
    if bad:
        print(f"nothing written: {len(bad)} run(s) failed or did not repeat: {' '.join(bad)}",
              file=sys.stderr)
        return 1
    os.makedirs(os.path.join(folder, "stations"), exist_ok=True)
    for old in glob.glob(os.path.join(folder, "stations", "*.trace")):
        os.remove(old)
    for name, lines in zip(runs, first):
        with open(golden_path(folder, name), "w") as f:
            f.write("".join(line + "\n" for line in lines))
    print(f"wrote {len(runs)} golden traces under {folder}")
    return 0


def main(argv):
    args = argv[1:]
    extra = []
    if "--" in args:
        cut = args.index("--")
        args, extra = args[:cut], args[cut + 1:]
    if len(args) == 3 and args[0] == "--regen":
        return regen(args[1], args[2], extra)
    if len(args) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    game, name, golden = args
    try:
        actual = play(game, name, extra)
    except ValueError as e:
        print(e, file=sys.stderr)
        return 2
    if actual is None:
        return 1
    if not os.path.exists(golden):
        print(f"{golden}: no golden trace; tools/regen-golden.sh makes it", file=sys.stderr)
        return 1
    with open(golden) as f:
        expected = f.read().splitlines()
    return 0 if compare(expected, actual, golden) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
