#!/usr/bin/python3
"""Draws skin.tga, the example scene's colour map: 64 x 64 pixels of warm
skin tones with a soft pattern of scales, stored as an uncompressed 24-bit
TGA (top row first). Run it to make the file again; it always gives the
same bytes."""

import math
import os
import struct

SIZE = 64


def pixel(x, y):
    # Scales: rows of overlapping discs, each darker towards its rim.
    row = y // 8
    shift = 4 if row % 2 else 0
    cx = ((x + shift) // 8) * 8 + 4 - shift
    cy = row * 8 + 4
    rim = min(1.0, math.hypot(x - cx, (y - cy) * 1.2) / 5.5)
    shade = 1.0 - 0.35 * rim * rim
    # A gentle light from the top left.
    light = 0.85 + 0.15 * (1.0 - (x + y) / (2.0 * SIZE))
    base = (222, 170, 140)
    return tuple(max(0, min(255, int(round(c * shade * light)))) for c in base)


def main():
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 24, 0x20)
    body = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            body += bytes((b, g, r))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "skin.tga")
    with open(path, "wb") as out:
        out.write(header + bytes(body))


if __name__ == "__main__":
    main()
