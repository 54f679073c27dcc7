"""8-bit RGBA PNG files with the standard library alone: writing them (for the build's
artwork scripts) and reading them (for the tests).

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


def _filtered(row, previous, bpp):
    """The row under each filter type, in the order of their numbers: None, Sub, Up, Average,
    Paeth."""
    left = bytes(bpp) + row[:-bpp]
    upper_left = bytes(bpp) + previous[:-bpp]
    return [
        row,
        bytes((v - a) & 0xFF for v, a in zip(row, left)),
        bytes((v - b) & 0xFF for v, b in zip(row, previous)),
        bytes((v - ((a + b) >> 1)) & 0xFF for v, a, b in zip(row, left, previous)),
        bytes((v - _paeth(a, b, c)) & 0xFF
              for v, a, b, c in zip(row, left, previous, upper_left)),
    ]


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
        lines = _filtered(row, previous, bpp)
        scores = [sum(line.translate(_SCORE)) for line in lines]
        kind = scores.index(min(scores))
        out.append(kind)
        out += lines[kind]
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


def png_chunks(data):
    """[(type, payload)] of a PNG file, type as text; fails on a bad signature or CRC."""
    assert data[:8] == SIGNATURE, "not a PNG file"
    chunks, pos = [], 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        payload = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + payload), f"bad CRC in {kind!r}"
        chunks.append((kind.decode("ascii"), payload))
        pos += 12 + length
    return chunks


def decode_png(data):
    """(width, height, rgba bytes) of an 8-bit RGBA, non-interlaced PNG."""
    chunks = png_chunks(data)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    assert (depth, colour, interlace) == (8, 6, 0), "only 8-bit RGBA, not interlaced"
    raw = zlib.decompress(b"".join(p for kind, p in chunks if kind == "IDAT"))
    stride = width * 4
    out, previous = bytearray(), bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        assert kind <= 4, f"filter type {kind}"
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, _paeth(a, b, c))[kind]) & 0xFF
        out += line
        previous = line
    return width, height, bytes(out)


def rgba_rows(data):
    """Rows of (r, g, b, a) pixels of an 8-bit RGBA, non-interlaced PNG."""
    width, height, rgba = decode_png(data)
    stride = width * 4
    return [[tuple(rgba[y * stride + i:y * stride + i + 4]) for i in range(0, stride, 4)]
            for y in range(height)]
