"""The Windows executable as a file: its PE header, its resources, and the icon files they
are made from."""

import struct
import subprocess
import sys

import pefile
import pytest

from harness.images import ico_entries
from pngfile import decode_png, png_chunks

ICON_SIZES = [16, 24, 32, 48, 64, 256]
# The icon group's recorded byte count of each image.
ICON_BYTES = [601, 954, 1360, 2252, 3328, 11225]
MANIFEST = (
    b' <assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">  <dependency>'
    b'  <dependentAssembly>  <assemblyIdentity  type="win32"'
    b'  name="Microsoft.Windows.Common-Controls"  version="6.0.0.0"'
    b'  processorArchitecture="*"  publicKeyToken="6595b64144ccf1df"  language="*"  />'
    b'  </dependentAssembly>  </dependency>  </assembly> ')
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


@pytest.fixture(scope="module")
def pe(exe):
    return pefile.PE(str(exe))


@pytest.fixture(scope="module")
def resources(pe):
    """{(type, id): [(language, bytes)]}"""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                rva, size = language.data.struct.OffsetToData, language.data.struct.Size
                found.setdefault((kind.id, entry.id), []).append(
                    (language.id, pe.get_data(rva, size)))
    return found


def resource(resources, kind, ident):
    ((language, data),) = resources[(kind, ident)]
    return data


def test_header(pe):
    header, optional = pe.FILE_HEADER, pe.OPTIONAL_HEADER
    assert header.Machine == 0x8664
    assert optional.Subsystem == 2  # GUI: no console window
    assert (optional.MajorOperatingSystemVersion, optional.MinorOperatingSystemVersion) == (6, 0)
    assert (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion) == (6, 0)
    wanted = {"high-entropy VA": 0x20, "dynamic base": 0x40, "NX compatible": 0x100,
              "terminal-server aware": 0x8000}
    missing = [name for name, bit in wanted.items() if not optional.DllCharacteristics & bit]
    assert not missing
    assert (optional.SizeOfStackReserve, optional.SizeOfStackCommit) == (1024 * 1024, 4096)


def test_needs_no_runtime_dll_beside_it(pe):
    imported = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    system = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll",
              "comctl32.dll", "msvcrt.dll", "advapi32.dll", "shlwapi.dll", "ws2_32.dll",
              "bcrypt.dll", "normaliz.dll"}
    assert imported <= system, f"not a system DLL: {sorted(imported - system)}"


def test_resource_directory(resources):
    wanted = {(RT_ICON, i) for i in range(1, 7)} | {
        (RT_GROUP_ICON, 32512), (RT_VERSION, 1), (RT_MANIFEST, 1)}
    assert set(resources) == wanted
    for key, languages in resources.items():
        assert [language for language, _ in languages] == [1033], key
    sizes = {key: len(languages[0][1]) for key, languages in resources.items()}
    assert sizes[(RT_GROUP_ICON, 32512)] == 90
    assert sizes[(RT_VERSION, 1)] == 568
    assert sizes[(RT_MANIFEST, 1)] == 334
    assert [sizes[(RT_ICON, i)] for i in range(1, 7)] == ICON_BYTES


def test_icon_group_bytes(resources):
    expected = struct.pack("<HHH", 0, 1, 6) + b"".join(
        struct.pack("<BBBBHHIH", size % 256, size % 256, 0, 0, 1, 32, length, ident)
        for ident, (size, length) in enumerate(zip(ICON_SIZES, ICON_BYTES), start=1))
    assert resource(resources, RT_GROUP_ICON, 32512) == expected


def test_icon_images_are_the_ico_files_pngs(resources, source_dir):
    entries = ico_entries((source_dir / "icons" / "icon.ico").read_bytes())
    for ident, (size, entry) in enumerate(zip(ICON_SIZES, entries), start=1):
        image = resource(resources, RT_ICON, ident)
        assert image == entry[6]
        width, height, _ = decode_png(image)
        assert (width, height) == (size, size)


def test_version_record(pe):
    # The values the product must carry, written out: a wrong identity source fails here too.
    fixed = pe.VS_FIXEDFILEINFO[0]
    packed = (0 << 16 | 2, 0 << 16 | 0)  # 0.2.0.0
    assert fixed.Signature == 0xFEEF04BD
    assert fixed.StrucVersion == 0x10000
    assert (fixed.FileVersionMS, fixed.FileVersionLS) == packed
    assert (fixed.ProductVersionMS, fixed.ProductVersionLS) == packed
    assert (fixed.FileFlagsMask, fixed.FileFlags) == (0x3F, 0)
    assert (fixed.FileOS, fixed.FileType, fixed.FileSubtype) == (0x40004, 1, 0)
    assert (fixed.FileDateMS, fixed.FileDateLS) == (0, 0)

    string_infos = [info for info in pe.FileInfo[0] if info.Key == b"StringFileInfo"]
    var_infos = [info for info in pe.FileInfo[0] if info.Key == b"VarFileInfo"]
    ((table,),) = [info.StringTable for info in string_infos]
    assert table.LangID == b"000004b0"
    strings = [(k.decode(), v.decode("utf-8")) for k, v in table.entries.items()]
    assert strings == [
        ("CompanyName", "Vornak"),
        ("FileDescription", "Vornak Pro Desktop"),
        ("FileVersion", "0.2.0"),
        ("LegalCopyright", "\u00a9 Vornak"),
        ("ProductName", "Vornak Pro Desktop"),
        ("ProductVersion", "0.2.0"),
    ]
    ((var,),) = [info.Var for info in var_infos]
    assert var.entry == {b"Translation": "0x0000 0x04b0"}


def test_manifest_bytes(resources):
    assert len(MANIFEST) == 334
    assert resource(resources, RT_MANIFEST, 1) == MANIFEST


# The icon files of icons/ (the Linux window icon is one of them).

PNG_FILES = {"32x32.png": 32, "64x64.png": 64, "128x128.png": 128, "128x128@2x.png": 256,
             "icon.png": 512}


def check_artwork(data, size):
    chunks = png_chunks(data)
    assert [kind for kind, _ in chunks] == ["IHDR", "IDAT", "IEND"]
    width, height, rgba = decode_png(data)
    assert (width, height) == (size, size)
    pixels = [rgba[i:i + 4] for i in range(0, len(rgba), 4)]
    assert all(p[3] == 255 for p in pixels), "not opaque"
    # Grey levels only, each between the white ground and the #2F2F2F design (anti-aliased
    # edges); more light pixels than dark ones.
    assert all(p[0] == p[1] == p[2] and 0x2F <= p[0] <= 0xFF for p in pixels)
    light = sum(1 for p in pixels if p[0] > (0xFF + 0x2F) // 2)
    dark = sum(1 for p in pixels if p[0] == 0x2F)
    assert light > len(pixels) * 0.6, "not mostly white"
    assert dark > 0, "no dark grey design"


@pytest.mark.parametrize("name", sorted(PNG_FILES))
def test_png_files(source_dir, name):
    check_artwork((source_dir / "icons" / name).read_bytes(), PNG_FILES[name])


def test_ico_file(source_dir):
    entries = ico_entries((source_dir / "icons" / "icon.ico").read_bytes())
    assert [(w, h) for w, h, *_ in entries] == [(s % 256, s % 256) for s in ICON_SIZES]
    for (w, h, colours, reserved, planes, bits, image), size in zip(entries, ICON_SIZES):
        assert (colours, reserved, planes, bits) == (0, 0, 1, 32)
        check_artwork(image, size)


def test_icns_file(source_dir):
    data = (source_dir / "icons" / "icon.icns").read_bytes()
    assert data[:4] == b"icns" and struct.unpack(">I", data[4:8])[0] == len(data)
    pos, kinds = 8, []
    while pos < len(data):
        kind, length = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
        image = data[pos + 8:pos + length]
        width, _, _ = decode_png(image)
        kinds.append((kind.decode(), width))
        pos += length
    assert ("ic07", 128) in kinds and ("ic10", 1024) in kinds and ("icp4", 16) in kinds


def test_generator_reproduces_the_committed_icons(source_dir, tmp_path):
    subprocess.run([sys.executable, str(source_dir / "scripts" / "make-icons.py"), str(tmp_path)],
                   check=True)
    for name in [*PNG_FILES, "icon.ico", "icon.icns"]:
        assert (tmp_path / name).read_bytes() == (source_dir / "icons" / name).read_bytes(), name
