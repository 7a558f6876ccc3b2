#!/usr/bin/env python3
"""What a player pays for each state of the game: run in a real window on its own Xvfb.

For every state (bench/states/NAME.txt is an input script that reaches it; the trace
event below marks its start) the game runs alone on a fresh Xvfb server, and over a window
of seconds this measures the CPU share of the whole process (all its threads, the GL
driver's raster threads included, from /proc/PID/stat, as % of one core), the frames it
presents a second and the heap allocations of the whole process per presented frame (a
preloaded counter, present_count.c), and its peak resident memory (VmHWM). Start-up is the time from the process starting to its first presented frame.

With --reference DIR (a LOVE 11.4 scene of the level, run with CAPPED=S) and `love`
installed, the reference is measured the same way in the same run and every figure gets
its ratio to it. Prints one Markdown table.

usage: state_bench.py GAME [--reference DIR] [--threads N] [--window S] [--states a,b]
  --threads N   LP_NUM_THREADS=N: N raster threads for Mesa's llvmpipe (1: one core)
"""
import argparse, json, os, re, shutil, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
HZ = os.sysconf('SC_CLK_TCK')

# name, marker regex in the trace, seconds to settle after it, seconds to measure (None: the
# --window), what it is. The farmer walks for about 4 s from the start of level 1 to its
# first station: the walk is measured for 2.5 s of that, from a second after the start.
STATES = [
    ('menu', r'"event":"scene","name":"MainMenu"', 2, None, 'main menu'),
    ('select', r'"event":"scene","name":"LevelScene"', 2, None, 'level select'),
    ('walk', r'"event":"scene","name":"Level1"', 1, 2.5, 'level 1, walking'),
    ('station', r'"name":"ShowObjective"', 2, None, 'standing at a station, objective shown'),
    ('panel', r'"name":"ShowObjective"', 3, None, 'station, objects panel open'),
    ('reaction', r'Hurdle0","name":"Burn"', 0.3, None, 'a reaction playing (the burning match)'),
]


def cpu_seconds(pid):
    f = open(f'/proc/{pid}/stat').read()
    f = f[f.rindex(')') + 2:].split()
    return (int(f[11]) + int(f[12])) / HZ


def start_seconds(pid):
    """When the process started, on the monotonic clock (boot time based, 1/HZ steps)."""
    f = open(f'/proc/{pid}/stat').read()
    f = f[f.rindex(')') + 2:].split()
    return int(f[19]) / HZ


def peak_mib(pid):
    for line in open(f'/proc/{pid}/status'):
        if line.startswith('VmHWM:'):
            return int(line.split()[1]) / 1024
    return None


def presents(log):
    """(time, frames presented, heap allocations so far) at every 15th frame."""
    try:
        return [(float(a), int(b), int(c)) for a, b, c in (l.split() for l in open(log))]
    except FileNotFoundError:
        return []


def at(marks, t):
    best = None
    for mark in marks:
        if mark[0] <= t:
            best = mark
    return best


def shim(build):
    so = os.path.join(build, 'fh_present_count.so')
    src = os.path.join(HERE, 'present_count.c')
    if not os.path.exists(so) or os.path.getmtime(so) < os.path.getmtime(src):
        subprocess.run(['cc', '-shared', '-fPIC', '-O2', '-o', so, src, '-ldl'], check=True)
    return so


class Xvfb:
    def __enter__(self):
        for d in range(140, 240):
            if not os.path.exists(f'/tmp/.X11-unix/X{d}') and not os.path.exists(f'/tmp/.X{d}-lock'):
                self.display = d
                break
        self.proc = subprocess.Popen(['Xvfb', f':{self.display}', '-screen', '0', '1280x720x24', '-nolisten', 'tcp'],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(f'/tmp/.X11-unix/X{self.display}'):
                break
            time.sleep(0.025)
        time.sleep(0.2)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def measure(cmd, env, marker_file, marker, settle, window, cwd=None):
    """One process in one state; a dict of share, fps, peak_mib, first_frame_s (or ok False)."""
    tmp = tempfile.mkdtemp(prefix='fh-state-')
    log = os.path.join(tmp, 'presents')
    with Xvfb() as x:
        e = dict(os.environ, **env, DISPLAY=f':{x.display}', FH_PRESENT_LOG=log)
        if marker_file and os.path.exists(marker_file):
            os.remove(marker_file)
        p = subprocess.Popen(cmd, env=e, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = start_seconds(p.pid)
        t0 = time.time()
        ok = True
        if marker_file:
            rx = re.compile(marker)
            ok = False
            while time.time() - t0 < 120 and p.poll() is None:
                try:
                    if any(rx.search(l) for l in open(marker_file)):
                        ok = True
                        break
                except FileNotFoundError:
                    pass
                time.sleep(0.02)
        time.sleep(settle)
        res = {'ok': ok and p.poll() is None}
        if res['ok']:
            a, ta = cpu_seconds(p.pid), time.monotonic()
            time.sleep(window)
            b, tb = cpu_seconds(p.pid), time.monotonic()
            res['peak_mib'] = peak_mib(p.pid)
            marks = presents(log)
            pa, pb = at(marks, ta), at(marks, tb)
            res['share'] = 100 * (b - a) / (tb - ta)
            res['fps'] = (pb[1] - pa[1]) / (pb[0] - pa[0]) if pa and pb and pb[0] > pa[0] else None
            res['allocs'] = (pb[2] - pa[2]) / (pb[1] - pa[1]) if pa and pb and pb[1] > pa[1] else None
            res['first_frame_s'] = marks[0][0] - started if marks else None
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
    shutil.rmtree(tmp, ignore_errors=True)
    return res


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('game')
    ap.add_argument('--assets', help='passed on to the game')
    ap.add_argument('--reference', help='the LOVE reference scene folder (main.lua)')
    ap.add_argument('--threads', type=int)
    ap.add_argument('--window', type=float, default=8)
    ap.add_argument('--states', default=','.join(s[0] for s in STATES))
    args = ap.parse_args()
    game = os.path.abspath(args.game)
    so = shim(os.path.dirname(game))
    env = {'LD_PRELOAD': so}
    if args.threads:
        env['LP_NUM_THREADS'] = str(args.threads)
    work = tempfile.mkdtemp(prefix='fh-bench-')
    wanted = args.states.split(',')

    ref = None
    if args.reference and shutil.which('love'):
        ref = measure(['love', '.'], dict(env, CAPPED=str(args.window + 6)), None, None, 2, args.window,
                      cwd=os.path.abspath(args.reference))
    elif args.reference:
        print('(love is not installed: no reference figures)', file=sys.stderr)

    rows = []
    for name, marker, settle, window, what in STATES:
        if name not in wanted:
            continue
        saves = os.path.join(work, 'saves-' + name)
        os.makedirs(saves)
        trace = os.path.join(work, name + '.jsonl')
        cmd = [game, '--data-dir', saves, '--input', os.path.join(HERE, 'states', name + '.txt'), '--trace', trace]
        if args.assets:
            cmd[1:1] = ['--assets', args.assets]
        rows.append((what, measure(cmd, env, trace, marker, settle, window or args.window)))
    shutil.rmtree(work, ignore_errors=True)

    def ratio(v, r):
        return f'{v / r:.2f}x' if v is not None and r else ''

    def num(v, fmt):
        return fmt % v if v is not None else '-'

    threads = f'{args.threads} raster thread(s)' if args.threads else 'all raster threads'
    print(f'| state ({threads}) | CPU % of one core | fps | heap allocations a frame | peak MiB | CPU vs reference |')
    print('|---|---|---|---|---|---|')
    for what, r in rows:
        if not r['ok']:
            print(f'| {what} | (state not reached) | | | | |')
            continue
        print(f"| {what} | {r['share']:.1f} | {num(r['fps'], '%.1f')} | {num(r['allocs'], '%.1f')} | "
              f"{num(r['peak_mib'], '%.0f')} | {ratio(r['share'], ref and ref.get('share'))} |")
    if ref and ref['ok']:
        print(f"| LOVE 11.4 reference, level scene at 30 fps | {ref['share']:.1f} | {num(ref['fps'], '%.1f')} | "
              f"{num(ref.get('allocs'), '%.1f')} | {num(ref['peak_mib'], '%.0f')} | 1.00x |")
    firsts = [r['first_frame_s'] for _, r in rows if r['ok'] and r.get('first_frame_s') is not None]
    if firsts:
        first = min(firsts)
        rf = ref.get('first_frame_s') if ref and ref['ok'] else None
        print(f"| start to first frame | {first:.2f} s | | | | {ratio(first, rf)}"
              f"{f' (reference {rf:.2f} s)' if rf else ''} |")
    peaks = [r['peak_mib'] for _, r in rows if r['ok'] and r.get('peak_mib')]
    if peaks:
        rp = ref.get('peak_mib') if ref and ref['ok'] else None
        print(f"| peak resident memory, highest state | {max(peaks):.0f} MiB | | | | {ratio(max(peaks), rp)} |")


if __name__ == '__main__':
    main()
