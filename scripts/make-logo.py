#!/usr/bin/python3
"""Draws the splash logo: a white ring around a chevron, on transparency.

The picture is defined by signed distances, so every edge is anti-aliased and the output is
the same on every run. Only the alpha channel carries the mark; every pixel is white.

usage: make-logo.py OUTPUT.png
"""
import math
import struct
import sys
import zlib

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


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(row, prior, kind, bpp=4):
    out = bytearray(len(row))
    for k, x in enumerate(row):
        a = row[k - bpp] if k >= bpp else 0
        b = prior[k]
        c = prior[k - bpp] if k >= bpp else 0
        predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
        out[k] = (x - predictor) & 0xFF
    return bytes(out)


def scanlines():
    """Each row with the filter of the smallest sum of absolute values (the usual heuristic)."""
    data = bytearray()
    prior = bytes(WIDTH * 4)
    for row in alpha_rows():
        candidates = [filtered(row, prior, kind) for kind in range(5)]
        cost = [sum(v if v < 128 else 256 - v for v in c) for c in candidates]
        kind = cost.index(min(cost))
        data.append(kind)
        data += candidates[kind]
        prior = row
    return bytes(data)


def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def png():
    ihdr = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA, not interlaced
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(scanlines(), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "wb") as f:
        f.write(png())


if __name__ == "__main__":
    main()
