"""`make sign-windows` (scripts/sign-windows.sh): with a certificate and key named by the
environment it signs in place, and signs the uninstaller while makensis writes it into the
installer; without them it signs nothing. The certificate is a throwaway one made here."""

import hashlib
import os
import shlex
import shutil
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(os.environ.get("VORNAK_SOURCE_DIR", ""))
BUILD = Path(os.environ.get("VORNAK_BUILD_DIR", ""))
SCRIPT = SOURCE / "scripts/sign-windows.sh"
SIGNER = "Vornak test signer"


def copies(folder):
    """The executable and the installer of the build, copied so that the build stays as it is."""
    files = [BUILD / "src/vornak-pro-desktop.exe", Path(os.environ["VORNAK_INSTALLER"])]
    out = []
    for f in files:
        shutil.copy(f, folder / f.name)
        out.append(folder / f.name)
    return out


def certificate(folder, password=None):
    key, cert = folder / "key.pem", folder / "cert.pem"
    args = ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-days", "1", "-subj",
            f"/CN={SIGNER}", "-addext", "extendedKeyUsage=codeSigning", "-keyout", key,
            "-out", cert]
    args += ["-passout", f"pass:{password}"] if password else ["-nodes"]
    subprocess.run(args, check=True, capture_output=True)
    env = {"VORNAK_SIGN_CERT": str(cert), "VORNAK_SIGN_KEY": str(key)}
    if password:
        (folder / "password").write_text(password)
        env["VORNAK_SIGN_PASSWORD_FILE"] = str(folder / "password")
    return cert, env


def verify(file, ca):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca), "-in", str(file)],
                          capture_output=True, text=True)


def sign(files, env):
    clean = {k: v for k, v in os.environ.items() if not k.startswith("VORNAK_SIGN_")}
    return subprocess.run([str(SCRIPT), *map(str, files)], env=dict(clean, **env),
                          capture_output=True, text=True)


@pytest.mark.parametrize("password", [None, "contraseña de prueba"])
def test_signs_the_executable_and_installer_in_place(tmp_path, password):
    ca, env = certificate(tmp_path, password)
    files = copies(tmp_path)
    assert all(verify(f, ca).returncode != 0 for f in files)
    result = sign(files, env)
    assert result.returncode == 0, result.stderr
    for f in files:
        checked = verify(f, ca)
        assert checked.returncode == 0, checked.stdout + checked.stderr
        assert SIGNER in checked.stdout
    assert password is None or password not in result.stdout + result.stderr


def test_without_a_certificate_nothing_is_signed(tmp_path):
    files = copies(tmp_path)
    before = [hashlib.sha256(f.read_bytes()).digest() for f in files]
    result = sign(files, {})
    assert result.returncode == 0
    assert "nothing signed" in result.stdout
    assert [hashlib.sha256(f.read_bytes()).digest() for f in files] == before


def test_a_wrong_key_fails_and_leaves_the_file(tmp_path):
    _, env = certificate(tmp_path)
    other = tmp_path / "other"
    other.mkdir()
    _, other_env = certificate(other)
    files = copies(tmp_path)
    before = files[0].read_bytes()
    result = sign(files[:1], dict(env, VORNAK_SIGN_KEY=other_env["VORNAK_SIGN_KEY"]))
    assert result.returncode != 0
    assert files[0].read_bytes() == before
    assert not list(tmp_path.glob(".signing.*"))  # nothing half-written is left behind


def installer_command(outfile):
    """The build's own makensis command for the installer, writing OUTFILE instead."""
    listed = subprocess.run(["ninja", "-C", str(BUILD), "-t", "commands", "installer"],
                            capture_output=True, text=True, check=True).stdout.splitlines()
    command = shlex.split(listed[-1].split("&&", 1)[1])
    assert command[0].endswith("makensis"), command
    return [f"-DOUTFILE={outfile}" if a.startswith("-DOUTFILE=") else a for a in command]


def test_the_uninstaller_is_signed_as_the_installer_writes_it(tmp_path):
    ca, env = certificate(tmp_path)
    # The hook the script is given is the signing script itself; a copy of what it signed is
    # kept, since inside the installer the uninstaller is compressed.
    kept = tmp_path / "uninstaller.exe"
    hook = tmp_path / "hook.sh"
    hook.write_text(f'#!/bin/sh\n"{SCRIPT}" "$1" || exit 1\ncp "$1" "{kept}"\n')
    hook.chmod(0o755)
    clean = {k: v for k, v in os.environ.items() if not k.startswith("VORNAK_SIGN_")}
    made = subprocess.run(installer_command(tmp_path / "setup.exe"), cwd=BUILD,
                          env=dict(clean, **env, VORNAK_SIGN_UNINSTALLER=str(hook)),
                          capture_output=True, text=True)
    assert made.returncode == 0, made.stdout[-3000:] + made.stderr[-3000:]
    checked = verify(kept, ca)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    assert SIGNER in checked.stdout
    assert (tmp_path / "setup.exe").exists()
