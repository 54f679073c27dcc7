"""Writing 8-bit RGBA PNG files with the standard library alone.

Only the IHDR, IDAT and IEND chunks are written and images are never interlaced, so the same
pixels always give the same bytes.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered_scanlines(rows, bpp=4):
    """The rows (bytes each) with a filter byte each, choosing per row the filter with the
    smallest sum of absolute signed residuals (the usual heuristic; the lowest filter number
    wins a tie)."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        candidates = []
        for kind in range(5):
            line = bytearray([kind])
            for i, value in enumerate(row):
                left = row[i - bpp] if i >= bpp else 0
                up = previous[i]
                upper_left = previous[i - bpp] if i >= bpp else 0
                predictor = (0, left, up, (left + up) // 2, _paeth(left, up, upper_left))[kind]
                line.append((value - predictor) & 0xFF)
            score = sum(b if b < 128 else 256 - b for b in line[1:])
            candidates.append((score, kind, line))
        out += min(candidates)[2]
        previous = row
    return bytes(out)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, zdata):
    """A PNG file of an 8-bit RGBA image whose filtered scanlines are the zlib stream ZDATA."""
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return SIGNATURE + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zdata) + chunk(b"IEND", b"")


def png_file(rows):
    """A PNG file of the RGBA rows, compressed at zlib's best level."""
    return png(len(rows[0]) // 4, len(rows), zlib.compress(filtered_scanlines(rows), 9))
