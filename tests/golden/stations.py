#!/usr/bin/env python3
"""The station runs behind the golden traces.

Every station of every level is reached headless (the first by just starting the level, the
later ones through the level's "carry on where you left off" prompt), the objects panel is
opened and option K is dragged onto the hurdle. The run ends once that object's reaction has
played out: the fail panel for a wrong object; for the right one the next station's
objective, or the level clear at a level's fifth station.

  stations.py list            every run's name, one a line (L2_S3_opt4 ...)
  stations.py script NAME     the input script of that run, "# args:" line first
"""
import re
import sys

# The option button that clears each station, per level, stations 1 to 5. A level's
# fifth station offers six objects, the others four.
SOLVING_OPTION = {
    1: [3, 2, 3, 1, 5],
    2: [3, 1, 2, 3, 3],
    3: [4, 1, 4, 4, 6],
    4: [1, 4, 3, 3, 4],
    5: [2, 3, 1, 3, 2],
}
STATIONS = 5


def options_at(station):
    return 6 if station == STATIONS else 4


def names():
    for level in SOLVING_OPTION:
        for station in range(1, STATIONS + 1):
            for option in range(1, options_at(station) + 1):
                yield f"L{level}_S{station}_opt{option}"


def parse(name):
    m = re.fullmatch(r"L(\d)_S(\d)_opt(\d)", name)
    if not m:
        raise ValueError(f"not a station run: {name}")
    level, station, option = map(int, m.groups())
    if level not in SOLVING_OPTION or not 1 <= station <= STATIONS \
            or not 1 <= option <= options_at(station):
        raise ValueError(f"no such station or option: {name}")
    return level, station, option


def script(name):
    level, station, option = parse(name)
    solves = SOLVING_OPTION[level][station - 1] == option
    args = f"--scene Level{level} --pref ClearLevels={level - 1}"
    lines = [f"# args: {args} --pref PlayingLevel={level - 1} --pref PlayingStage={station - 1}",
             f"# Level {level}, station {station}: option {option}"
             + (", the object that clears it." if solves else ", a wrong object.")]
    if station > 1:
        # A level left at this station offers to carry on from it, with time frozen.
        lines += ["wait-for timescale value=0", "tap ContinueSave"]
    lines += ["wait-for trigger on=HUD name=ShowObjective",
              "tap ShowObjectsPanel",
              f"drag-option {option}"]
    if not solves:
        lines.append("wait-for trigger on=HUD name=LevelFailed")
    elif station < STATIONS:
        lines += ["wait-for trigger on=HUD name=Correct",
                  f"wait-for pref key=PlayingStage value={station}",
                  "wait-for trigger on=HUD name=ShowObjective"]
    else:
        lines += ["wait-for trigger on=HUD name=Correct",
                  f"wait-for pref key=ClearLevels value={level}"]
    lines.append("quit")
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) == 2 and argv[1] == "list":
        print("\n".join(names()))
        return 0
    if len(argv) == 3 and argv[1] == "script":
        try:
            sys.stdout.write(script(argv[2]))
        except ValueError as e:
            print(e, file=sys.stderr)
            return 2
        return 0
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
