"""`cmake --install` into a temporary prefix: the files a desktop expects, and its validators."""

import configparser
import json
import os
import struct
import subprocess
from pathlib import Path

import pytest

BUILD = Path(os.environ.get("VORNAK_BUILD_DIR", ""))
SOURCE = Path(os.environ.get("VORNAK_SOURCE_DIR", ""))


@pytest.fixture(scope="module")
def identity():
    return json.loads((SOURCE / "application.json").read_text())


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    root = tmp_path_factory.mktemp("prefix")
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(root), "--strip"],
                   check=True, capture_output=True)
    return root


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def test_every_installed_file_is_expected(prefix, identity):
    ident = identity["identifier"]
    pngs = [i for i in identity["icons"] if i.endswith(".png")]
    expected = {
        "bin/vornak-pro-desktop",
        f"share/applications/{ident}.desktop",
        f"share/metainfo/{ident}.metainfo.xml",
        f"share/doc/{identity['packageName']}/copyright",
        f"share/doc/{identity['packageName']}/changelog.gz",
    }
    for icon in pngs:
        width, _ = png_size(SOURCE / icon)
        folder = f"{width // 2}x{width // 2}@2" if icon.endswith("@2x.png") else f"{width}x{width}"
        expected.add(f"share/icons/hicolor/{folder}/apps/{ident}.png")
    installed = {str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file()}
    assert installed == expected
    assert len([f for f in expected if "/icons/" in f]) == len(pngs)


def test_icons_sit_in_the_folder_of_their_size(prefix, identity):
    for png in (prefix / "share/icons/hicolor").glob("*/apps/*.png"):
        folder = png.parent.parent.name
        side, _, scale = folder.partition("@")
        want = int(side.split("x")[0]) * (int(scale) if scale else 1)
        assert png_size(png) == (want, want), png


def test_the_executable_is_stripped_and_runs_as_installed(prefix):
    exe = prefix / "bin/vornak-pro-desktop"
    assert os.access(exe, os.X_OK)
    sections = subprocess.run(["readelf", "-S", "-W", str(exe)], capture_output=True, text=True,
                              check=True).stdout
    assert ".debug_info" not in sections and ".symtab" not in sections
    # Without a display it stops at the first fatal path: proof that it loads and links.
    result = subprocess.run([str(exe)], env={"PATH": "/usr/bin:/bin"}, capture_output=True,
                            text=True, timeout=60)
    assert result.returncode == 101, result.stderr


def test_desktop_entry_matches_the_identity(prefix, identity):
    ident = identity["identifier"]
    path = prefix / f"share/applications/{ident}.desktop"
    subprocess.run(["desktop-file-validate", str(path)], check=True, capture_output=True)
    out = subprocess.run(["desktop-file-validate", str(path)], capture_output=True, text=True)
    assert out.stdout.strip() == "", out.stdout  # no warning or hint either
    entry = desktop_entry(path)
    assert entry["Name"] == "Vornak Pro"
    assert entry["Comment"] == identity["description"]
    assert entry["GenericName"]
    assert entry["Categories"] == "Office;Finance;"
    assert entry["Icon"] == ident
    # Docks match windows to their launcher by the window class: the GTK application id.
    assert entry["StartupWMClass"] == ident
    assert (prefix / "bin" / entry["Exec"].split()[0]).is_file()


def test_metainfo_is_valid_and_names_the_entry_and_version(prefix, identity):
    ident = identity["identifier"]
    path = prefix / f"share/metainfo/{ident}.metainfo.xml"
    result = subprocess.run(["appstreamcli", "validate", "--no-net", str(path)],
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    assert root.findtext("id") == ident
    assert root.find("launchable").text == f"{ident}.desktop"
    assert root.find("releases/release").get("version") == identity["version"]
