#!/usr/bin/python3
"""Draws the splash logo: a white ring around a chevron, on transparency.

The picture is defined by signed distances, so every edge is anti-aliased and the output is
the same on every run. Only the alpha channel carries the mark; every pixel is white.

usage: make-logo.py OUTPUT.png
"""
import math
import sys

import pngfile

WIDTH, HEIGHT = 172, 175
CENTRE = (WIDTH / 2, HEIGHT / 2)
RING_OUTER, RING_WIDTH = 69.0, 11.0
STROKE_HALF_WIDTH = 8.5
CHEVRON = [(54.0, 62.0), (86.0, 117.0), (118.0, 62.0)]


def segment_distance(p, a, b):
    """Distance from p to the segment a-b."""
    ax, ay = p[0] - a[0], p[1] - a[1]
    bx, by = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, (ax * bx + ay * by) / (bx * bx + by * by)))
    return math.hypot(ax - t * bx, ay - t * by)


def coverage(x, y):
    """Fraction of the pixel whose centre is (x, y) that the mark covers."""
    r = math.hypot(x - CENTRE[0], y - CENTRE[1])
    ring = abs(r - (RING_OUTER - RING_WIDTH / 2)) - RING_WIDTH / 2
    stroke = min(segment_distance((x, y), CHEVRON[i], CHEVRON[i + 1])
                 for i in range(len(CHEVRON) - 1)) - STROKE_HALF_WIDTH
    d = min(ring, stroke)
    return max(0.0, min(1.0, 0.5 - d))


def alpha_rows():
    for j in range(HEIGHT):
        row = bytearray()
        for i in range(WIDTH):
            a = round(255 * coverage(i + 0.5, j + 0.5))
            row += bytes((255, 255, 255, a))
        yield bytes(row)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "wb") as f:
        f.write(pngfile.png_file(list(alpha_rows())))


if __name__ == "__main__":
    main()
