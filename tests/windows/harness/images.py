"""The ICO files the executable's icon is made of (standard library only; PNG files are read
with scripts/pngfile.py)."""

import struct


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
