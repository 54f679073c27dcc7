"""The Windows installer under Wine, run silently (/S) into a throwaway prefix: the files,
the Start-menu shortcut, the entry in the user's installed programs, the application started
from where it was installed, and the uninstaller. The WebView2 step against a local stand-in
for Microsoft's download host (HTTPS with the test CA, which Wine trusts through the system's
CA bundle): a bootstrapper that must be signed by Microsoft Corporation, chain to Microsoft's
root (the test CA stands in for it in the tests' build of the step only) with a certificate its
issuer's revocation list (served by the stand-in too) does not revoke, run with the silent
flags, and every way it can fail. The install folder: only inside the user's profile. Run
inside tests/e2e/run-in-namespace.sh."""

import hashlib
import os
import shutil
import ssl
import subprocess
import sys
import time
from pathlib import Path

import pefile
import pytest

# The Windows tests' harness as `harness`, and the end-to-end harness as `e2e.harness`.
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "windows"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from e2e.harness.namespace import StandInNetwork  # noqa: E402
from e2e.harness.server import Response, StandInServer, redirect  # noqa: E402
from harness.wine import Wine  # noqa: E402

INSTALLER = Path(os.environ.get("VORNAK_INSTALLER", ""))
FAKE = Path(os.environ.get("VORNAK_FAKE_BOOTSTRAPPER", ""))
# The installer and its helper built for the tests: the helper also takes the root named by
# VORNAK_TESTS_ROOT_SHA1 for Microsoft's. The helper the shipped installer carries never does.
RUNTIME_SETUP = Path(os.environ.get("VORNAK_RUNTIME_SETUP", ""))
SHIPPED_RUNTIME_SETUP = Path(os.environ.get("VORNAK_SHIPPED_RUNTIME_SETUP", ""))
PLANTED = Path(os.environ.get("VORNAK_PLANTED_LIBRARY", ""))
HOLDER = Path(os.environ.get("VORNAK_USER_DATA_HOLDER", ""))
READ_DIALOG = Path(os.environ.get("VORNAK_READ_DIALOG", ""))
PRODUCT = "Vornak Pro Desktop"
IDENTIFIER = "es.vornak.desktop"
VERSION = "0.2.0"
DOWNLOAD_HOST, DOWNLOAD_PATH = "go.microsoft.com", "/fwlink/p/"
RUNTIME_GUID = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
UNINSTALL_KEY = rf"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\{IDENTIFIER}"
NO_RUNTIME_DIALOG = "Could not find the WebView2 Runtime."


def install_folder(wine):
    """Where the installer puts the program for the user by default."""
    return wine.local / "Programs" / PRODUCT


def start_menu(wine):
    return wine.roaming / "Microsoft/Windows/Start Menu/Programs"


def plant_runtime(wine, version):
    """A machine-wide runtime of `version` as the application looks for it: its version in
    Edge Update's key (32-bit view) and its engine DLL where installations put it (a
    placeholder file: nothing here loads it)."""
    root = Path(wine.unix(wine.expand("%ProgramFiles(x86)%"))) / "Microsoft" / "EdgeWebView"
    engine = root / "Application" / version / "EBWebView" / "x64"
    engine.mkdir(parents=True, exist_ok=True)
    (engine / "EmbeddedBrowserWebView.dll").write_bytes(b"MZ")
    wine.set_registry(rf"HKLM\Software\Microsoft\EdgeUpdate\Clients\{RUNTIME_GUID}", "pv",
                      "REG_SZ", version, wait=False, view=["/reg:32"])
    return root


def remove_runtime(wine):
    root = Path(wine.unix(wine.expand("%ProgramFiles(x86)%"))) / "Microsoft" / "EdgeWebView"
    shutil.rmtree(root, ignore_errors=True)
    wine.delete_registry(rf"HKLM\Software\Microsoft\EdgeUpdate\Clients\{RUNTIME_GUID}",
                         view=["/reg:32"])


def thumbprint(pem):
    return hashlib.sha1(ssl.PEM_cert_to_DER_cert(pem.read_text())).hexdigest()


@pytest.fixture(scope="module")
def network(tmp_path_factory):
    stand_in = StandInNetwork(tmp_path_factory.mktemp("network"), hosts=[DOWNLOAD_HOST])
    stand_in.install()
    yield stand_in
    stand_in.remove()


@pytest.fixture(scope="module")
def server(network):
    stand_in = StandInServer(network.cert, network.key)
    stand_in.start()
    yield stand_in
    stand_in.stop()


@pytest.fixture(scope="module")
def wine(tmp_path_factory, network):
    session = Wine(tmp_path_factory.mktemp("wine"))
    try:
        session.open()
        # The prefix's server ends with its last program here: wine.wait_ended() waits for
        # what an uninstaller left running.
        session.wait_ended()
        # The stand-in's CA signs the tests' bootstrappers: the tests' root.
        session.env["VORNAK_TESTS_ROOT_SHA1"] = thumbprint(network.ca)
        yield session
    finally:
        session.close()


@pytest.fixture
def clean(wine, server):
    """No installation, no runtime, no record of a bootstrapper, and an empty stand-in."""
    server.reset()
    yield
    uninstaller = install_folder(wine) / "uninstall.exe"
    if uninstaller.exists():
        wine.run(uninstaller, "/S", "/PURGE", check=False)
        wine.wait_ended()
    (wine.local / "fake-bootstrapper.txt").unlink(missing_ok=True)
    remove_runtime(wine)
    server.reset()


def make_signed(network, folder, signer, trusted=True, source=FAKE, crl=None):
    """A copy of the fake bootstrapper signed by a code-signing certificate for `signer`,
    issued by the stand-in's CA (which Wine trusts), or by a CA of its own (which it does not).
    With `crl`, the certificate names http://DOWNLOAD_HOST`crl` as its issuer's revocation
    list."""
    if trusted:
        ca, ca_key = network.ca, network.ca.parent / "ca.key"
    else:
        ca, ca_key = folder / "other-ca.pem", folder / "other-ca.key"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=Untrusted test CA", "-keyout", ca_key, "-out", ca,
                        "-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign"],
                       check=True, capture_output=True)
    key, csr, cert = folder / "sign.key", folder / "sign.csr", folder / "sign.pem"
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN={signer}",
                    "-keyout", key, "-out", csr], check=True, capture_output=True)
    ext = folder / "sign.cnf"
    ext.write_text("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                   "extendedKeyUsage=codeSigning\n" +
                   (f"crlDistributionPoints=URI:http://{DOWNLOAD_HOST}{crl}\n" if crl else ""))
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key,
                    "-CAcreateserial", "-days", "2", "-extfile", ext, "-out", cert],
                   check=True, capture_output=True)
    chain = folder / "chain.pem"
    chain.write_bytes(cert.read_bytes() + ca.read_bytes())
    signed = folder / "signed.exe"
    subprocess.run(["osslsigncode", "sign", "-certs", chain, "-key", key, "-h", "sha256",
                    "-in", source, "-out", signed], check=True, capture_output=True)
    return signed.read_bytes()


def make_crl(network, folder, revoked=None):
    """The stand-in CA's revocation list (DER), revoking the certificate file `revoked`."""
    db = folder / "crl"
    db.mkdir(exist_ok=True)
    (db / "index.txt").write_text("")
    (db / "crlnumber").write_text("01\n")
    config = db / "ca.cnf"
    config.write_text(f"[ca]\ndefault_ca = test\n[test]\ndatabase = {db}/index.txt\n"
                      f"crlnumber = {db}/crlnumber\ndefault_md = sha256\n"
                      "default_crl_days = 2\n")
    ca = ["-config", config, "-keyfile", network.ca.parent / "ca.key", "-cert", network.ca]
    if revoked is not None:
        subprocess.run(["openssl", "ca", "-revoke", revoked, *ca], check=True,
                       capture_output=True)
    subprocess.run(["openssl", "ca", "-gencrl", "-out", db / "crl.pem", *ca], check=True,
                   capture_output=True)
    subprocess.run(["openssl", "crl", "-in", db / "crl.pem", "-outform", "DER", "-out",
                    db / "crl.der"], check=True, capture_output=True)
    return (db / "crl.der").read_bytes()


def serve_signed(server, network, folder, signer, trusted=True, crl="valid", path=None):
    """A signed bootstrapper whose revocation list is `crl`: "valid" (lists nothing),
    "revoked" (lists its certificate), "missing" (named, but the host answers 404) or None (no
    list named). Returns the signed bytes; the list is served over HTTP at `path`, a path of
    the test's own, since Wine keeps the lists it has fetched."""
    body = make_signed(network, folder, signer, trusted, crl=path if crl else None)
    if crl in ("valid", "revoked"):
        listed = make_crl(network, folder, folder / "sign.pem" if crl == "revoked" else None)
        server.route(DOWNLOAD_HOST, path, Response(200, listed,
                                                   {"Content-Type": "application/pkix-crl"}),
                     scheme="http")
    elif crl == "missing":
        server.route(DOWNLOAD_HOST, path, Response(404, b"not here"), scheme="http")
    return body


def install(wine, extra_env=None):
    return wine.run(INSTALLER, "/S", extra_env=extra_env, check=False).returncode


def runtime_note(wine):
    note = install_folder(wine) / "webview2-runtime.txt"
    return note.read_bytes().decode("utf-16") if note.exists() else None


def bootstrapper_record(wine):
    record = wine.local / "fake-bootstrapper.txt"
    return record.read_text().split() if record.exists() else None


def version_strings(path):
    pe = pefile.PE(str(path))
    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    fixed = pe.VS_FIXEDFILEINFO[0]
    version = (fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF,
               fixed.ProductVersionLS >> 16, fixed.ProductVersionLS & 0xFFFF)
    icons = [e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if e.id == 14]
    pe.close()
    return strings, version, bool(icons)


def start_until_runtime_dialog(wine, exe):
    """Starts the installed program with no runtime registered, and waits for its dialog."""
    started = wine.start(exe, stdout=subprocess.DEVNULL)
    return started, wine.wait_window("^Error$")


def close_runtime_dialog(wine, started, dialog):
    wine.key(dialog, "Return")
    assert started.wait(timeout=60) == 101


def test_per_user_install_start_and_uninstall_keeping_user_data(wine, server, clean):
    plant_runtime(wine, "120.0.2210.91")
    assert install(wine) == 0
    # The runtime is there: nothing is downloaded.
    assert server.requests(host=DOWNLOAD_HOST) == []
    assert runtime_note(wine) is None

    folder = install_folder(wine)
    exe = folder / "vornak-pro-desktop.exe"
    assert exe.is_file() and (folder / "uninstall.exe").is_file()
    assert (start_menu(wine) / f"{PRODUCT}.lnk").is_file()
    expected = {
        "DisplayName": PRODUCT, "DisplayVersion": VERSION, "Publisher": "Vornak",
        "DisplayIcon": rf"C:\users\{wine.user.name}\AppData\Local\Programs\{PRODUCT}"
                       r"\vornak-pro-desktop.exe,0",
        "UninstallString": rf'"C:\users\{wine.user.name}\AppData\Local\Programs\{PRODUCT}'
                           r'\uninstall.exe"',
    }
    for name, value in expected.items():
        assert wine.query_registry(UNINSTALL_KEY, name) == value, name
    size_kib = int(wine.query_registry(UNINSTALL_KEY, "EstimatedSize"), 16)
    assert size_kib == pytest.approx((exe.stat().st_size +
                                      (folder / "uninstall.exe").stat().st_size) / 1024, abs=8)

    # The installer and the uninstaller carry the product's icon and version record.
    for program in (INSTALLER, folder / "uninstall.exe"):
        strings, version, has_icon = version_strings(program)
        assert has_icon, program
        assert version == (0, 2, 0, 0)
        assert strings["ProductName"] == PRODUCT and strings["CompanyName"] == "Vornak"
        assert strings["ProductVersion"] == VERSION

    # Started from where it was installed, without a runtime: the runtime dialog.
    remove_runtime(wine)
    close_runtime_dialog(wine, *start_until_runtime_dialog(wine, exe))

    user_data = wine.local / IDENTIFIER
    (user_data / "EBWebView").mkdir(parents=True, exist_ok=True)
    (user_data / "EBWebView" / "Cookies").write_bytes(b"session")
    assert wine.run(folder / "uninstall.exe", "/S", check=False).returncode == 0
    wine.wait_ended()
    assert not folder.exists()
    assert not (start_menu(wine) / f"{PRODUCT}.lnk").exists()
    assert wine.query_registry(UNINSTALL_KEY, "DisplayName") is None
    assert (user_data / "EBWebView" / "Cookies").read_bytes() == b"session"

    # Ticking the box (silently: /PURGE) removes the user's data too.
    plant_runtime(wine, "120.0.2210.91")
    assert install(wine) == 0
    assert wine.run(folder / "uninstall.exe", "/S", "/PURGE", check=False).returncode == 0
    wine.wait_ended()
    assert not folder.exists() and not user_data.exists()


# Installed where `_?=` can name the folder unquoted: the uninstaller then runs where it is and
# ends with its own exit code, as for a caller that waits for it. (Started plainly, it copies
# itself away, starts the copy and ends at once with 0, as every uninstaller of its kind does.)
IN_PLACE = r"%USERPROFILE%\Aplicaciones\Vornak"
USER_DATA_USERS = {
    # name: (how the user's data folder is in use: the program itself (at its runtime dialog,
    #        before any engine), or a stand-in for another process (user_data_holder's mode);
    #        whether the uninstaller runs in its window, the box ticked, rather than silently)
    "the program runs": (None, False),
    "the engine's browser process outlives it": ("engine", False),
    "a process works in the folder": ("folder", False),
    "in the window": ("folder", True),
}
# The uninstaller's window while a page with a subtitle shows, and its other pages' and its
# message boxes' title.
UNINSTALLER_TITLE = f"Desinstalación de {PRODUCT}"
IN_USE = f"{PRODUCT} está abierto, o su motor web todavía no ha terminado"


def purge_in_the_window(wine, uninstaller, folder):
    """The uninstaller in its window with the box ticked (/PURGE ticks it), each page's button
    pressed; returns the texts of the message box it shows, and its exit code once closed."""
    started = wine.start(uninstaller, args=["/PURGE", f"_?={folder}"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def shows(title, text):
        lines = wine.run(READ_DIALOG, title, check=False).stdout.splitlines()
        return lines if any(text in line for line in lines) else None

    def press_on(title, text, key):
        """Waits for `text` in the window `title`, then presses `key` (the button's own key, or
        Return for the default button) until it is gone."""
        deadline = time.monotonic() + 60
        while not (lines := shows(title, text)):
            assert time.monotonic() < deadline, f"no {text!r} in {title!r}"
            time.sleep(0.25)
        while shows(title, text):
            assert time.monotonic() < deadline, f"{key} left {text!r} in {title!r}"
            window = wine.xdotool("search", "--name", f"^{title}$").stdout.split()
            if window:
                wine.key(window[0], key)
            time.sleep(1)
        return lines

    press_on(UNINSTALLER_TITLE + " ", "&Siguiente", "alt+s")  # what will be uninstalled
    press_on(UNINSTALLER_TITLE, "&Desinstalar", "alt+d")  # the user's data, the box ticked
    shown = press_on(UNINSTALLER_TITLE, "OK", "Return")
    press_on(UNINSTALLER_TITLE + " ", "&Cerrar", "Return")  # its default button
    return shown, started.wait(timeout=60)


@pytest.mark.parametrize("user", USER_DATA_USERS)
def test_purge_is_refused_while_the_user_data_is_in_use(wine, server, clean, user):
    plant_runtime(wine, "120.0.2210.91")
    folder = wine.expand(IN_PLACE)
    installed = Path(wine.unix(folder))
    assert wine.run(INSTALLER, "/S", f"/D={folder}", check=False).returncode == 0
    user_data = wine.local / IDENTIFIER
    (user_data / "EBWebView").mkdir(parents=True, exist_ok=True)
    (user_data / "EBWebView" / "Cookies").write_bytes(b"session")

    def purge():
        return wine.run(installed / "uninstall.exe", "/S", "/PURGE", f"_?={folder}",
                        check=False).returncode

    how, in_window = USER_DATA_USERS[user]
    if how is None:
        remove_runtime(wine)
        program = start_until_runtime_dialog(wine, installed / "vornak-pro-desktop.exe")
    else:
        holder = wine.start(HOLDER, args=[how, wine.windows(user_data)], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        if how is not None:
            assert holder.stdout.readline().strip() == "held"
        # Refused before anything is removed, with a message: the data, the program and its
        # entry stay.
        if in_window:
            shown, code = purge_in_the_window(wine, installed / "uninstall.exe", folder)
            assert any(IN_USE in line for line in shown), shown
            assert code == 2
        else:
            assert purge() == 2
        assert (user_data / "EBWebView" / "Cookies").read_bytes() == b"session"
        assert (installed / "vornak-pro-desktop.exe").is_file()
        assert wine.query_registry(UNINSTALL_KEY, "DisplayName") == PRODUCT
    finally:
        if how is None:
            close_runtime_dialog(wine, *program)
        else:
            holder.stdin.close()
            assert holder.wait(timeout=60) == 0
    # Once it has ended, the same command removes everything.
    try:
        assert purge() == 0
        assert not user_data.exists()
        assert not (installed / "vornak-pro-desktop.exe").exists()
        assert wine.query_registry(UNINSTALL_KEY, "DisplayName") is None
    finally:
        assert Path(wine.env["WINEPREFIX"]) in installed.parents
        shutil.rmtree(installed, ignore_errors=True)


def serve(server, response):
    server.route(DOWNLOAD_HOST, DOWNLOAD_PATH, response, scheme="https")


MICROSOFT = ("Microsoft Corporation", True)
SIGNATURE = "firma válida de Microsoft"
REVOCATION = "No se ha podido comprobar si la firma"
BOOTSTRAPPER_CASES = {
    # name: (served: (signer, issued by a trusted CA) or None for unsigned, or a response;
    #        the bootstrapper's exit code, the installer's exit code, the arguments the
    #        bootstrapper ran with (None: it never ran), words of the message (None: none),
    #        the signing certificate's revocation list as serve_signed takes it)
    "signed by Microsoft, runs silently": (MICROSOFT, "0", 0, ["/silent", "/install"], None,
                                           "valid"),
    "bootstrapper fails": (MICROSOFT, "7", 3, ["/silent", "/install"],
                           "El instalador de Microsoft ha fallado", "valid"),
    "signed by someone else": (("Otra Empresa", True), "0", 3, None, SIGNATURE, "valid"),
    "untrusted issuer": (("Microsoft Corporation", False), "0", 3, None, SIGNATURE, None),
    "unsigned": (None, "0", 3, None, SIGNATURE, None),
    "revoked certificate": (MICROSOFT, "0", 3, None, SIGNATURE, "revoked"),
    "revocation list unavailable": (MICROSOFT, "0", 3, None, REVOCATION, "missing"),
    "no revocation list named": (MICROSOFT, "0", 3, None, REVOCATION, None),
    "host fails": (Response(503, b"unavailable"), "0", 3, None, "La descarga", "valid"),
    "redirect to plain HTTP": (redirect(f"http://{DOWNLOAD_HOST}/bootstrapper.exe"), "0", 3,
                               None, "La descarga", "valid"),
}


@pytest.mark.parametrize("case", BOOTSTRAPPER_CASES)
def test_missing_runtime_is_fetched_only_from_a_microsoft_signed_bootstrapper(
        wine, server, network, clean, tmp_path, case):
    served, exit_code, installer_code, ran_with, message, crl = BOOTSTRAPPER_CASES[case]
    crl_path = f"/crl/{list(BOOTSTRAPPER_CASES).index(case)}.crl"
    if isinstance(served, Response):
        serve(server, served)
        server.route(DOWNLOAD_HOST, "/bootstrapper.exe",
                     Response(200, serve_signed(server, network, tmp_path, *MICROSOFT, crl=crl,
                                                path=crl_path)), scheme="http")
    else:
        body = serve_signed(server, network, tmp_path, *served, crl=crl, path=crl_path) \
            if served else FAKE.read_bytes()
        serve(server, Response(200, body, {"Content-Type": "application/octet-stream"}))

    assert install(wine, {"FAKE_BOOTSTRAPPER_EXIT": exit_code}) == installer_code
    (request,) = server.requests(host=DOWNLOAD_HOST, scheme="https")
    assert request["path"] == "/fwlink/p/?LinkId=2124703"
    assert bootstrapper_record(wine) == ran_with
    # The program is installed either way; a failure says what happened and what to do.
    assert (install_folder(wine) / "vornak-pro-desktop.exe").is_file()
    note = runtime_note(wine)
    if message is None:
        assert note is None
    else:
        assert message in note, note
        assert "https://developer.microsoft.com/microsoft-edge/webview2/" in note
        assert not list(install_folder(wine).parent.glob("**/MicrosoftEdgeWebview2Setup.exe"))


@pytest.mark.parametrize("version, fetched", [
    ("120.0.2210.91", False),
    ("100.0.1185.39", True),  # older than the application needs
    ("0.0.0.0", True),  # what an uninstalled runtime may leave behind
])
def test_the_runtime_step_asks_what_the_application_asks(wine, server, network, clean, tmp_path,
                                                         version, fetched):
    """Installed and new enough by the application's own rule, or fetched."""
    plant_runtime(wine, version)
    serve(server, Response(200, serve_signed(server, network, tmp_path, *MICROSOFT,
                                             path=f"/crl/rule-{version}.crl"),
                           {"Content-Type": "application/octet-stream"}))
    assert install(wine) == 0
    assert len(server.requests(host=DOWNLOAD_HOST, scheme="https")) == (1 if fetched else 0)
    assert bootstrapper_record(wine) == (["/silent", "/install"] if fetched else None)


def test_the_runtime_step_loads_no_library_planted_beside_it(wine, server, network, clean,
                                                             tmp_path):
    """The step runs from a temporary folder: copies of the libraries it needs, planted there
    under their names, are never loaded, and the step still does its whole work."""
    serve(server, Response(200, serve_signed(server, network, tmp_path, *MICROSOFT,
                                             path="/crl/planted.crl"),
                           {"Content-Type": "application/octet-stream"}))
    step = tmp_path / "step"
    step.mkdir()
    shutil.copy(RUNTIME_SETUP, step / "runtime-setup.exe")
    # Not version.dll: Wine's own user32 imports it by name at start-up (Windows' does not).
    planted = ["winhttp.dll", "wintrust.dll", "crypt32.dll"]
    for name in planted:
        shutil.copy(PLANTED, step / name)
    work = wine.windows(step)
    # Wine prefers its own copies of system libraries; told to prefer a file found by the
    # search, it loads DLLs as Windows does.
    overrides = wine.env["WINEDLLOVERRIDES"] + ";" + \
        ",".join(name.removesuffix(".dll") for name in planted) + "=n,b"
    done = wine.run(step / "runtime-setup.exe", work, check=False,
                    extra_env={"FAKE_BOOTSTRAPPER_EXIT": "0", "WINEDLLOVERRIDES": overrides})
    assert sorted(p.name for p in step.glob("*.loaded")) == []
    assert done.returncode == 1, (step / "runtime-setup.txt").read_text() \
        if (step / "runtime-setup.txt").exists() else done.stderr
    assert bootstrapper_record(wine) == ["/silent", "/install"]


def run_step(wine, helper, folder, extra_env=None):
    """The runtime step alone, from `folder`: its exit code and its one-line reason."""
    folder.mkdir()
    shutil.copy(helper, folder / "runtime-setup.exe")
    work = wine.windows(folder)
    done = wine.run(folder / "runtime-setup.exe", work, check=False,
                    extra_env={"FAKE_BOOTSTRAPPER_EXIT": "0", **(extra_env or {})})
    reason = folder / "runtime-setup.txt"
    return done.returncode, reason.read_text() if reason.exists() else done.stderr


@pytest.mark.parametrize("helper, tests_root", [
    # A root the system trusts that is not Microsoft's (a company's own CA) signing
    # "Microsoft Corporation": the tests' build of the helper, with another root named.
    (RUNTIME_SETUP, "0" * 40),
    # The helper the installer ships never takes the tests' root, even when it is named.
    (SHIPPED_RUNTIME_SETUP, None),
], ids=["trusted-root-not-microsofts", "shipped-helper"])
def test_the_runtime_step_takes_only_microsofts_root(wine, server, network, clean, tmp_path,
                                                    helper, tests_root):
    serve(server, Response(200, serve_signed(server, network, tmp_path, *MICROSOFT,
                                             path=f"/crl/root-{helper.name}.crl"),
                           {"Content-Type": "application/octet-stream"}))
    env = {} if tests_root is None else {"VORNAK_TESTS_ROOT_SHA1": tests_root}
    code, reason = run_step(wine, helper, tmp_path / "step", env)
    assert (code, reason.strip()) == (3, "3 the signature does not chain to Microsoft's root")
    assert bootstrapper_record(wine) is None


SHARED = r"C:\Compartida"  # outside the profile: on Windows, every account may write there
LINK = r"%USERPROFILE%\Enlace"


@pytest.mark.parametrize("folder, link, accepted", [
    (r"C:\Vornak", None, False),
    (r"%USERPROFILE%\..\..\Vornak", None, False),  # inside the profile by its text only
    (r"%USERPROFILE%", None, False),
    (r"%USERPROFILE%\Aplicaciones\Vornak", None, True),
    # A link inside the profile that leads outside it (Wine shows a symbolic link of its tree
    # as a reparse point and resolves it as Windows resolves a junction): the folder itself,
    # and a folder to be made below it. (A link that leads nowhere cannot be tried: Wine hides
    # it from every listing and attribute query.)
    (LINK, (LINK, SHARED), False),
    (LINK + r"\Vornak", (LINK, SHARED), False),
    # A link that stays inside the profile is no reason to refuse.
    (LINK + r"\Vornak", (LINK, r"%USERPROFILE%\Aplicaciones"), True),
], ids=["outside", "dot-dot", "profile", "inside", "link-outside", "below-link-outside",
        "link-inside"])
def test_the_install_folder_must_be_inside_the_users_profile(wine, server, clean, folder, link,
                                                             accepted):
    plant_runtime(wine, "120.0.2210.91")
    prefix = Path(wine.env["WINEPREFIX"])
    made = []
    if link is not None:
        at, to = (Path(wine.unix(wine.expand(p))) for p in link)
        assert prefix in at.parents and prefix in to.parents
        to.mkdir(parents=True, exist_ok=True)
        made.append(to)
        at.symlink_to(to, target_is_directory=True)
        made.append(at)
    target = wine.expand(folder)
    unix = Path(wine.unix(target))
    existed = unix.exists()
    shared = Path(wine.unix(SHARED))
    code = wine.run(INSTALLER, "/S", f"/D={target}", check=False).returncode
    try:
        if accepted:
            assert code == 0
            assert (unix / "vornak-pro-desktop.exe").is_file()
            assert wine.query_registry(UNINSTALL_KEY, "InstallLocation") == target
        else:
            # Refused before anything is written: no folder, no files, no entry.
            assert code == 2
            assert unix.exists() == existed
            assert not (unix / "vornak-pro-desktop.exe").exists()
            assert not shared.exists() or not list(shared.glob("**/*.exe"))
            assert wine.query_registry(UNINSTALL_KEY, "DisplayName") is None
    finally:
        if (unix / "uninstall.exe").exists():
            wine.run(unix / "uninstall.exe", "/S", check=False)
            wine.wait_ended()
        for path in reversed(made):
            if path.is_symlink():
                path.unlink()
            else:
                shutil.rmtree(path, ignore_errors=True)
