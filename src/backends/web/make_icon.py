#!/usr/bin/env python3
"""Draws the page's square icon (sky, sun, green hill and a fence hurdle) as a PNG.
With --maskable the picture is drawn inside the middle 80% (the circle a launcher may cut
it to) on a full-bleed sky, so no launcher's mask clips the sun or the hurdle.
Usage: make_icon.py [--maskable] OUT.png SIZE"""
import struct
import sys
import zlib


def pixel(u, v):
    """Colour at (u, v) in 0..1, v down."""
    sky_top, sky_bottom = (86, 156, 232), (178, 218, 250)
    r, g, b = (int(a + (c - a) * min(1.0, max(0.0, v))) for a, c in zip(sky_top, sky_bottom))
    if (u - 0.72) ** 2 + (v - 0.27) ** 2 < 0.012:
        r, g, b = 255, 214, 74
    hill = 0.64 + 0.08 * ((u - 0.45) ** 2) * 4 - 0.06
    if v > hill:
        r, g, b = (92, 170, 70) if v < 0.8 else (120, 86, 52)
    # The hurdle: two posts and two rails standing on the hill.
    post = any(abs(u - x) < 0.025 for x in (0.3, 0.62))
    rail = any(abs(v - y) < 0.022 for y in (0.5, 0.6)) and 0.28 < u < 0.64
    if (post and 0.44 < v < 0.7) or rail:
        r, g, b = 250, 246, 236
    return r, g, b


def main():
    args = sys.argv[1:]
    maskable = "--maskable" in args
    args = [a for a in args if a != "--maskable"]
    out, size = args[0], int(args[1])
    # The maskable icon's safe zone is a circle of 40% radius: the square picture is shrunk
    # to 70% so its corners stay inside it, and the ground runs on to the edges.
    scale, pad = (0.7, 0.15) if maskable else (1.0, 0.0)
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            u = ((x + 0.5) / size - pad) / scale
            v = ((y + 0.5) / size - pad) / scale
            rows.extend(pixel(min(max(u, 0.0), 1.0), v))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
