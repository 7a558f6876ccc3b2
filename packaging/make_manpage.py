#!/usr/bin/env python3
"""Writes the game's man page (section 6) from what `farmhurdles --help` and `--version`
print, so the page never drifts from the command line.
Usage: make_manpage.py path/to/farmhurdles DATE OUT.6"""
import re
import subprocess
import sys


def roff(text):
    """Escapes text for a roff line: backslashes, minus signs and a leading dot or quote."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def paragraphs(lines):
    """Splits lines into paragraphs at blank lines, each joined into one line."""
    out, cur = [], []
    for line in lines + [""]:
        if line.strip():
            cur.append(line.strip())
        elif cur:
            out.append(" ".join(cur))
            cur = []
    return out


def parse_help(text):
    """Returns (usage, description paragraphs, [(option, description)], closing paragraphs)."""
    lines = text.rstrip("\n").split("\n")
    if not lines or not lines[0].startswith("Usage: "):
        sys.exit("make_manpage.py: --help does not start with a Usage line")
    usage = lines[0][len("Usage: "):]
    try:
        start = lines.index("Options:")
    except ValueError:
        sys.exit("make_manpage.py: --help has no Options: block")
    description = paragraphs(lines[1:start])
    options, end = [], start + 1
    # An option starts at two spaces and "-"; its description follows after a run of
    # spaces and goes on in the deeper indented lines below it.
    while end < len(lines) and lines[end].strip():
        line = lines[end]
        m = re.match(r"^  (-\S.*?)(?:\s{2,}(.*))?$", line)
        if m:
            options.append([m.group(1), m.group(2) or ""])
        elif options and line.startswith("   "):
            options[-1][1] = (options[-1][1] + " " + line.strip()).strip()
        else:
            sys.exit("make_manpage.py: cannot read option line: " + line)
        end += 1
    return usage, description, options, paragraphs(lines[end:])


def main():
    binary, date, out = sys.argv[1:4]
    run = lambda flag: subprocess.run([binary, flag], check=True, capture_output=True, text=True).stdout
    usage, description, options, closing = parse_help(run("--help"))
    version = run("--version").strip()  # "farmhurdles 1.0.0"
    name = usage.split()[0]

    page = [
        '.TH %s 6 "%s" "%s" "Games"' % (name.upper(), date, roff(version)),
        ".SH NAME",
        "%s \\- %s" % (name, roff("Farm Hurdles, a touch-screen obstacle puzzle game")),
        ".SH SYNOPSIS",
        ".B %s" % name,
        roff(usage[len(name):].strip()),
        ".SH DESCRIPTION",
    ]
    for i, p in enumerate(description):
        if i:
            page.append(".PP")
        page.append(roff(p))
    page.append(".SH OPTIONS")
    for flag, text in options:
        word, _, arg = flag.partition(" ")
        head = "\\fB%s\\fR" % roff(word) + (" \\fI%s\\fR" % roff(arg) if arg else "")
        page += [".TP", head, roff(text)]
    for p in closing:
        m = re.match(r"^Exit status:\s*(.*)$", p)
        if m:
            page += [".SH EXIT STATUS", roff(m.group(1))]
        else:
            page += [".PP", roff(p)]
    page += [
        ".SH FILES",
        ".TP",
        "\\fI$XDG_DATA_HOME/farmhurdles/prefs.json\\fR (else \\fI~/.local/share/farmhurdles/prefs.json\\fR)",
        roff("The saved progress and the music and sound switches; --data-dir puts it elsewhere."),
        ".TP",
        "\\fIshare/farmhurdles/assets/\\fR",
        roff("The game data (scenes, prefabs, animators, sound recipes), found from the folder "
             "holding the binary: ../share/farmhurdles/assets, so /usr/share/farmhurdles/assets "
             "for /usr/bin/farmhurdles. --assets reads it from elsewhere."),
    ]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
