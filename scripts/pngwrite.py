"""Writing 8-bit RGBA PNG files with the standard library alone.

Only the IHDR, IDAT and IEND chunks are written and images are never interlaced, so the same
pixels always give the same bytes.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _paeth_residuals(row, previous, bpp):
    out = bytearray(len(row))
    for i, value in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        out[i] = (value - predictor) & 0xFF
    return out


def _residuals(kind, row, previous, bpp):
    """The row filtered with filter type `kind` (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth)."""
    left = bytes(bpp) + row[:-bpp]
    if kind == 0:
        return bytes(row)
    if kind == 1:
        return bytes((v - a) & 0xFF for v, a in zip(row, left))
    if kind == 2:
        return bytes((v - b) & 0xFF for v, b in zip(row, previous))
    if kind == 3:
        return bytes((v - ((a + b) >> 1)) & 0xFF for v, a, b in zip(row, left, previous))
    return bytes(_paeth_residuals(row, previous, bpp))


# The score of a residual byte: its absolute value read as a signed byte.
_SCORE = bytes(b if b < 128 else 256 - b for b in range(256))


def filtered_scanlines(rows, bpp=4):
    """The rows (bytes each) with a filter byte each, choosing per row the filter with the
    smallest sum of absolute signed residuals (the usual heuristic; the lowest filter number
    wins a tie)."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        row = bytes(row)
        best = None
        for kind in range(5):
            line = _residuals(kind, row, previous, bpp)
            score = sum(line.translate(_SCORE))
            if best is None or score < best[0]:
                best = (score, kind, line)
        out.append(best[1])
        out += best[2]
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
