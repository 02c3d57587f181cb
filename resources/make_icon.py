#!/usr/bin/env python3
"""Draws the program's icon, a bone across a dark disc, and writes it as a
Windows .ico holding one 31 x 32 image in 24-bit colour with a fully opaque
mask. Run: python3 make_icon.py marrowkit.ico"""
import math
import struct
import sys

WIDTH, HEIGHT = 31, 32


def pixel(x, y):
    cx, cy = (WIDTH - 1) / 2, (HEIGHT - 1) / 2
    # The bone: a shaft along the diagonal with two knobs at each end.
    ux, uy = 1 / math.sqrt(2), -1 / math.sqrt(2)
    dx, dy = x - cx, y - cy
    along = dx * ux + dy * uy
    across = -dx * uy + dy * ux
    half = 10.0
    on_bone = abs(along) <= half and abs(across) <= 2.6
    for end in (-half, half):
        for side in (-2.8, 2.8):
            kx = cx + end * ux - side * uy
            ky = cy + end * uy + side * ux
            if (x - kx) ** 2 + (y - ky) ** 2 <= 3.4 ** 2:
                on_bone = True
    if on_bone:
        return (236, 226, 198)  # bone white (r, g, b)
    r = math.hypot(dx, dy)
    if r <= 15.2:
        shade = 1.0 - r / 40
        return (int(120 * shade), int(24 * shade), int(32 * shade))  # marrow red
    return (28, 28, 36)  # corners: opaque, dark


def ico():
    row_bytes = (WIDTH * 3 + 3) // 4 * 4
    mask_row_bytes = (WIDTH + 31) // 32 * 4
    colour = bytearray()
    for y in reversed(range(HEIGHT)):  # bottom-up rows
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        colour += row
    mask = bytes(mask_row_bytes * HEIGHT)  # all zero: every pixel opaque
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT * 2, 1, 24, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + bytes(colour) + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", WIDTH, HEIGHT, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "marrowkit.ico", "wb") as out:
        out.write(ico())
