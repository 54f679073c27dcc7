"""The .deb: built by CPack, inspected (dpkg-deb, lintian), installed with apt, started from
its installed command, and purged again. Root only: it installs into the machine and removes
everything it installed."""

import json
import os
import subprocess
from pathlib import Path

import pytest

BUILD = Path(os.environ.get("VORNAK_BUILD_DIR", ""))
SOURCE = Path(os.environ.get("VORNAK_SOURCE_DIR", ""))
APT = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=600"]


def run(*args, **kwargs):
    return subprocess.run(list(map(str, args)), capture_output=True, text=True, check=True,
                          **kwargs).stdout


@pytest.fixture(scope="module")
def identity():
    return json.loads((SOURCE / "application.json").read_text())


@pytest.fixture(scope="module")
def packages(tmp_path_factory, identity):
    out = tmp_path_factory.mktemp("deb")
    run("cpack", "--config", BUILD / "CPackConfig.cmake", "-B", out)
    name, version = identity["packageName"], identity["version"]
    deb = out / f"{name}_{version}_amd64.deb"
    ddeb = out / f"{name}-dbgsym_{version}_amd64.ddeb"
    assert deb.is_file(), sorted(p.name for p in out.iterdir())
    return deb, ddeb


def control(deb):
    fields, key = {}, None
    for line in run("dpkg-deb", "--field", deb).splitlines():
        if line.startswith(" ") and key:
            fields[key] += "\n" + line
        else:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def test_control_fields_come_from_the_identity_and_the_libraries(packages, identity):
    fields = control(packages[0])
    assert fields["Package"] == identity["packageName"]
    assert fields["Version"] == identity["version"]
    assert fields["Architecture"] == "amd64"
    assert fields["Description"].startswith(identity["description"])
    # Computed from the executable's libraries by dpkg-shlibdeps, with their minimum versions.
    depends = [d.strip() for d in fields["Depends"].split(",")]
    names = {d.split()[0] for d in depends}
    assert {"libc6", "libgtk-4-1", "libwebkitgtk-6.0-4", "libglib2.0-0"} <= names, depends
    assert any(d.startswith("libc6 (>= ") for d in depends), depends
    assert {"hunspell-es", "hunspell-en-us"} <= \
        {d.strip() for d in fields.get("Recommends", "").split(",")}


def test_contents_and_separate_debug_information(packages, identity, tmp_path):
    deb, ddeb = packages
    ident = identity["identifier"]
    listing = {line.split()[-1].lstrip(".") for line in
               run("dpkg-deb", "--contents", deb).splitlines() if not line.startswith("d")}
    assert {"/usr/bin/vornak-pro-desktop", f"/usr/share/applications/{ident}.desktop",
            f"/usr/share/metainfo/{ident}.metainfo.xml",
            f"/usr/share/icons/hicolor/128x128@2/apps/{ident}.png",
            f"/usr/share/doc/{identity['packageName']}/copyright"} <= listing
    assert not any(p.startswith("/usr/lib/debug") for p in listing)

    run("dpkg-deb", "-x", deb, tmp_path / "root")
    exe = tmp_path / "root/usr/bin/vornak-pro-desktop"
    sections = run("readelf", "-S", "-W", exe)
    assert ".debug_info" not in sections and ".symtab" not in sections
    build_id = run("readelf", "-n", exe).split("Build ID:")[1].split()[0]
    debug_files = [line.split()[-1] for line in run("dpkg-deb", "--contents", ddeb).splitlines()]
    assert f"./usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug" in debug_files


def test_lintian_reports_no_error(packages):
    result = subprocess.run(["lintian", "--allow-root", "--fail-on", "error", str(packages[0])],
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    assert not [line for line in result.stdout.splitlines() if line.startswith("E:")]


def installed_packages():
    out = run("dpkg-query", "-W", "-f", "${Package}\t${db:Status-Status}\n")
    return {line.split("\t")[0] for line in out.splitlines() if line.endswith("\tinstalled")}


def test_apt_install_start_and_purge(packages, identity, tmp_path):
    if os.geteuid() != 0:
        pytest.fail("installing the package needs root")
    name, ident = identity["packageName"], identity["identifier"]
    before = installed_packages()
    if name in before:
        pytest.fail(f"{name} is already installed on this machine; the test does not replace it")
    home = tmp_path / "home"
    try:
        run(*APT, "install", packages[0], env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        assert name in installed_packages()
        owned = [Path(p) for p in run("dpkg-query", "-L", name).splitlines() if p.strip()]
        desktop = Path(f"/usr/share/applications/{ident}.desktop")
        assert desktop in owned and Path("/usr/bin/vornak-pro-desktop") in owned

        # The menu entry's command, in a real window against the stand-in service.
        namespace = SOURCE / "tests/e2e/run-in-namespace.sh"
        started = subprocess.run(
            [str(namespace), "/usr/bin/python3", str(Path(__file__).parent / "start_installed.py"),
             str(desktop), str(home)], capture_output=True, text=True, timeout=300)
        assert started.returncode == 0, started.stdout + started.stderr
        user_data = home / ".local/share" / ident
        assert user_data.is_dir()

        run(*APT, "purge", name)
        assert not [p for p in owned if p.is_file() or p.is_symlink()]
        assert not Path(f"/usr/share/doc/{name}").exists()
        status = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Status}", name],
                                capture_output=True, text=True).stdout
        assert status in ("", "not-installed")
        assert user_data.is_dir()  # the user's data stays
    finally:
        added = installed_packages() - before
        if added:
            subprocess.run([*APT, "purge", *sorted(added)], capture_output=True)
