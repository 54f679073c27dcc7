"""Shared helpers of the Windows executable's tests: paths from the build, and small readers
for the PNG and ICO files the executable's icon is made of (standard library only)."""

import os
import struct
import zlib
from pathlib import Path

import pytest


def _path_from_env(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run these tests through ctest")
    return Path(value)


@pytest.fixture(scope="session")
def exe():
    return _path_from_env("VORNAK_EXE")


@pytest.fixture(scope="session")
def source_dir():
    return _path_from_env("VORNAK_SOURCE_DIR")


def png_chunks(data):
    """[(type, payload)] of a PNG file; fails on a bad signature or CRC."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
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


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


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
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, _paeth(a, b, c))[kind]) & 0xFF
        out += line
        previous = line
    return width, height, bytes(out)


def ico_entries(data):
    """[(width byte, height byte, colours, reserved, planes, bit count, image bytes)] of an
    ICO file."""
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    assert (reserved, kind) == (0, 1)
    entries = []
    for i in range(count):
        w, h, colours, res, planes, bits, size, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        entries.append((w, h, colours, res, planes, bits, data[offset:offset + size]))
    return entries
