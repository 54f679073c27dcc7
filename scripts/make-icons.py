#!/usr/bin/env python3
"""Draws the application icon and writes every file of icons/.

    scripts/make-icons.py [OUTPUT_DIR]     (default: icons/ at the top of the tree)

The artwork is a dark grey (#2F2F2F) rounded frame around a "V" on white, drawn from signed
distances so that edges are anti-aliased without transparency: every pixel is opaque, a blend
of white and the grey. Only the standard library is used, and the output depends on nothing
but this file (and the zlib it links), so running it again reproduces the committed files.

Outputs:
  32x32.png, 64x64.png, 128x128.png, 128x128@2x.png (256 px), icon.png (512 px)
  icon.ico   six PNG images: 16, 24, 32, 48, 64 and 256 px (the executable's icon group)
  icon.icns  PNG entries from 16 to 1024 px

Every PNG is RGBA (colour type 6), 8 bits per channel, not interlaced, with only the IHDR,
IDAT and IEND chunks. The images inside icon.ico are written to fixed byte counts, which the
executable's icon group directory records: the zlib stream ends in a stored block whose length
is chosen so that the file has exactly that size (the pixels are the same either way).
"""

import math
import struct
import sys
import zlib
from pathlib import Path

import pngfile

GREY = 0x2F
WHITE = 0xFF

# Image size -> exact PNG byte count of the images that go into icon.ico.
ICO_IMAGES = [(16, 601), (24, 954), (32, 1360), (48, 2252), (64, 3328), (256, 11225)]

PNG_FILES = [("32x32.png", 32), ("64x64.png", 64), ("128x128.png", 128),
             ("128x128@2x.png", 256), ("icon.png", 512)]

ICNS_ENTRIES = [(b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256),
                (b"ic09", 512), (b"ic10", 1024), (b"ic11", 32), (b"ic12", 64), (b"ic13", 256),
                (b"ic14", 512)]

# The drawing, in units of the image's side (0..1, y downwards).
FRAME_INSET = 0.095      # distance of the frame's centre line from the image edge
FRAME_RADIUS = 0.19      # corner radius of the frame's centre line
FRAME_WIDTH = 0.075
V_POINTS = [(0.305, 0.315), (0.5, 0.685), (0.695, 0.315)]
V_WIDTH = 0.115


def render(size):
    """Returns the rows of an opaque RGBA image of size x size pixels.

    Per pixel: the distance to the frame's centre line less half its width, the distance to the
    nearer stroke of the "V" less half its width, and the smaller of the two in pixels gives the
    grey's coverage. What depends on the column or the row alone is computed once for it (the
    same operations in the same order, so the same values); a stroke is measured only in the
    columns where it comes within a pixel and a half of being drawn, as elsewhere it cannot
    change the pixel."""
    half = 0.5 - FRAME_INSET
    centres = [(i + 0.5) / size for i in range(size)]
    # The rounded frame: qx and qy of the signed distance from a rounded square.
    q = [abs(c - 0.5) - half + FRAME_RADIUS for c in centres]
    strokes = []
    for (ax, ay), (bx, by) in zip(V_POINTS, V_POINTS[1:]):
        dx, dy = bx - ax, by - ay
        strokes.append((ax, ay, dx, dy, dx * dx + dy * dy,
                        [c - ax for c in centres], [(c - ax) * dx for c in centres]))
    # Beyond this distance from a stroke's line or its box, the stroke is more than a pixel
    # and a half away from being drawn at all.
    reach = V_WIDTH / 2 + 2 / size
    levels = [bytes((level, level, level, 255)) for level in range(256)]
    rows = []
    for y in range(size):
        v = centres[y]
        qy = q[y]
        near = []  # per stroke: (first, last) column to measure, and the row's terms
        for ax, ay, dx, dy, length2, rel_u, dot_u in strokes:
            if not min(ay, ay + dy) - reach <= v <= max(ay, ay + dy) + reach:
                continue
            # Columns within `reach` of the stroke's line, and of its box.
            centre_u = ax + (v - ay) * dx / dy
            spread = reach * math.sqrt(length2) / abs(dy)
            lo = max(centre_u - spread, min(ax, ax + dx) - reach)
            hi = min(centre_u + spread, max(ax, ax + dx) + reach)
            first, last = max(0, int(lo * size) - 1), min(size - 1, int(hi * size) + 1)
            if first <= last:
                near.append((first, last, dx, dy, length2, rel_u, dot_u, v - ay, (v - ay) * dy))
        row = bytearray()
        for x in range(size):
            qx = q[x]
            outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
            frame = abs(outside + min(max(qx, qy), 0.0) - FRAME_RADIUS) - FRAME_WIDTH / 2
            distance = frame
            strokes_here = [n for n in near if n[0] <= x <= n[1]]
            if strokes_here:
                mark = min(_stroke_distance(n, x) for n in strokes_here) - V_WIDTH / 2
                distance = min(frame, mark)
            coverage = min(1.0, max(0.0, 0.5 - distance * size))
            row += levels[round(WHITE + (GREY - WHITE) * coverage)]
        rows.append(bytes(row))
    return rows


def _stroke_distance(stroke, x):
    """Distance from pixel column x of the row to the stroke (a segment from (ax, ay) by
    (dx, dy)): the same arithmetic as hypot(p - a - t * d) with t the clamped projection."""
    _, _, dx, dy, length2, rel_u, dot_u, rel_v, dot_v = stroke
    t = (dot_u[x] + dot_v) / length2
    t = min(1.0, max(0.0, t))
    return math.hypot(rel_u[x] - t * dx, rel_v - t * dy)


PNG_OVERHEAD = len(pngfile.png(1, 1, b""))


def _zlib_with_stored_tail(raw, k, empty_blocks=0):
    """A zlib stream: raw[:k] deflated, `empty_blocks` empty stored blocks (5 bytes each),
    then raw[k:] in one final stored block."""
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    body = deflate.compress(raw[:k]) + deflate.flush(zlib.Z_SYNC_FLUSH)
    body += b"\x00\x00\x00\xff\xff" * empty_blocks
    tail = raw[k:]
    body += b"\x01" + struct.pack("<HH", len(tail), len(tail) ^ 0xFFFF) + tail
    return b"\x78\xda" + body + struct.pack(">I", zlib.adler32(raw))


def zlib_of_exact_size(raw, wanted):
    if len(zlib.compress(raw, 9)) > wanted:
        raise SystemExit(f"the drawing compresses to more than {wanted} bytes")
    # Moving a byte from the deflated part into the stored tail grows the stream by about one
    # byte, so start where the sizes meet and look around for a split that, with at most a
    # few empty stored blocks, fits exactly.
    n = len(raw)
    lo = max(0, n - 65535)
    k = max(lo, n - (wanted - len(zlib.compress(raw, 9))))
    for step in range(0, 20000):
        for candidate in (k - step, k + step):
            if not lo <= candidate <= n:
                continue
            short = wanted - len(_zlib_with_stored_tail(raw, candidate))
            if 0 <= short <= 20 and short % 5 == 0:
                data = _zlib_with_stored_tail(raw, candidate, short // 5)
                assert len(data) == wanted and zlib.decompress(data) == raw
                return data
    raise SystemExit(f"no stored-tail split gives exactly {wanted} bytes")


def png_file(rows, exact_size=None):
    if exact_size is None:
        return pngfile.png_file(rows)
    raw = pngfile.filtered_scanlines(rows)
    size = len(rows)
    data = pngfile.png(size, size, zlib_of_exact_size(raw, exact_size - PNG_OVERHEAD))
    assert len(data) == exact_size
    return data


def ico_file(images):
    """An icon file whose entries are complete PNG images."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in images)


def icns_file(entries):
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "icons"
    out.mkdir(parents=True, exist_ok=True)
    drawings, pngs = {}, {}

    def drawing(size):
        if size not in drawings:
            drawings[size] = render(size)
        return drawings[size]

    def png_of(size):
        if size not in pngs:
            pngs[size] = png_file(drawing(size))
        return pngs[size]

    for name, size in PNG_FILES:
        (out / name).write_bytes(png_of(size))
    (out / "icon.ico").write_bytes(
        ico_file([(size, png_file(drawing(size), exact)) for size, exact in ICO_IMAGES]))
    (out / "icon.icns").write_bytes(icns_file([(kind, png_of(size)) for kind, size in ICNS_ENTRIES]))


if __name__ == "__main__":
    main()
