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
import tempfile
import time
from pathlib import Path

import pefile
import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from harness import processes  # noqa: E402
from harness.namespace import StandInNetwork  # noqa: E402
from harness.server import Response, StandInServer, redirect  # noqa: E402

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


class Wine:
    def __init__(self, root):
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
        self.env.update(WINEPREFIX=str(root / "prefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.env["DISPLAY"] = ":" + pipe.readline().strip()
        subprocess.run(["wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600, check=True)
        self.wait()
        self.user = Path(self.unix(self.expand("%USERPROFILE%")))
        self.local = Path(self.unix(self.expand("%LOCALAPPDATA%")))
        self.install_dir = self.local / "Programs" / PRODUCT
        self.start_menu = Path(self.unix(self.expand("%APPDATA%"))) / \
            "Microsoft/Windows/Start Menu/Programs"

    def run(self, *args, timeout=300, extra_env=None):
        """Runs a program of the prefix to its end. Its output goes to files, not pipes: the
        prefix's system processes, started by whichever program needs them first, inherit its
        standard streams, and a pipe would stay open (and this call wait) until they end with
        the server, seconds after the program has."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(["wine", *map(str, args)],
                                  env=dict(self.env, **(extra_env or {})), stdout=out,
                                  stderr=err, timeout=timeout)
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(done.args, done.returncode,
                                               out.read().decode(errors="replace"),
                                               err.read().decode(errors="replace"))

    def wait(self):
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300)

    def expand(self, text):
        for _ in range(3):
            # A start that Wine's loader failed ends with an error and prints its complaint.
            done = self.run("cmd", "/c", "echo", text)
            if done.returncode == 0 and done.stdout.strip():
                return done.stdout.strip()
        raise RuntimeError(f"cmd did not expand {text}: {done.stdout}{done.stderr}")

    def unix(self, path):
        for _ in range(3):
            unix = self.run("winepath", "-u", path).stdout.strip()
            # A start that Wine's loader failed prints nothing: never taken for "." here.
            if unix.startswith("/"):
                return unix
        raise RuntimeError(f"winepath gave no path for {path}")

    def reg_query(self, key, value):
        out = self.run("reg", "query", key, "/v", value)
        if out.returncode != 0:
            return None
        for line in out.stdout.splitlines():
            parts = line.split(None, 2)
            if parts and parts[0] == value:
                return parts[2].strip() if len(parts) > 2 else ""
        return None

    def reg_add(self, key, value, data, *flags):
        self.run("reg", "add", key, "/v", value, "/t", "REG_SZ", "/d", data, "/f", *flags)

    def reg_delete(self, key, *flags):
        self.run("reg", "delete", key, "/f", *flags)

    def plant_runtime(self, version):
        """A machine-wide runtime of `version` as the application looks for it: its version in
        Edge Update's key (32-bit view) and its engine DLL where installations put it (a
        placeholder file: nothing here loads it)."""
        root = Path(self.unix(self.expand("%ProgramFiles(x86)%"))) / "Microsoft" / "EdgeWebView"
        engine = root / "Application" / version / "EBWebView" / "x64"
        engine.mkdir(parents=True, exist_ok=True)
        (engine / "EmbeddedBrowserWebView.dll").write_bytes(b"MZ")
        self.reg_add(rf"HKLM\Software\Microsoft\EdgeUpdate\Clients\{RUNTIME_GUID}", "pv",
                     version, "/reg:32")
        return root

    def remove_runtime(self):
        root = Path(self.unix(self.expand("%ProgramFiles(x86)%"))) / "Microsoft" / "EdgeWebView"
        shutil.rmtree(root, ignore_errors=True)
        self.reg_delete(rf"HKLM\Software\Microsoft\EdgeUpdate\Clients\{RUNTIME_GUID}",
                        "/reg:32")

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        processes.stop(self.xvfb)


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
    # The stand-in's CA signs the tests' bootstrappers: the tests' root.
    session.env["VORNAK_TESTS_ROOT_SHA1"] = thumbprint(network.ca)
    yield session
    session.close()


@pytest.fixture
def clean(wine, server):
    """No installation, no runtime, no record of a bootstrapper, and an empty stand-in."""
    server.reset()
    yield
    uninstaller = wine.install_dir / "uninstall.exe"
    if uninstaller.exists():
        wine.run(uninstaller, "/S", "/PURGE")
        wine.wait()
    (wine.local / "fake-bootstrapper.txt").unlink(missing_ok=True)
    wine.remove_runtime()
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
    return wine.run(INSTALLER, "/S", extra_env=extra_env).returncode


def runtime_note(wine):
    note = wine.install_dir / "webview2-runtime.txt"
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
    started = subprocess.Popen(["wine", str(exe)], env=wine.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    try:
        _, stderr = started.communicate(input=None, timeout=5)
    except subprocess.TimeoutExpired:
        stderr = None
    found = []
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not found:
        found = subprocess.run(["xdotool", "search", "--name", "^Error$"], env=wine.env,
                               capture_output=True, text=True).stdout.split()
        time.sleep(0.25)
    assert found, f"no runtime dialog; the program said: {stderr}"
    return started, found[0]


def close_runtime_dialog(wine, started, dialog):
    subprocess.run(["xdotool", "key", "--window", dialog, "Return"], env=wine.env)
    assert started.wait(timeout=60) == 101


def test_per_user_install_start_and_uninstall_keeping_user_data(wine, server, clean):
    wine.plant_runtime("120.0.2210.91")
    assert install(wine) == 0
    # The runtime is there: nothing is downloaded.
    assert server.requests(host=DOWNLOAD_HOST) == []
    assert runtime_note(wine) is None

    exe = wine.install_dir / "vornak-pro-desktop.exe"
    assert exe.is_file() and (wine.install_dir / "uninstall.exe").is_file()
    assert (wine.start_menu / f"{PRODUCT}.lnk").is_file()
    expected = {
        "DisplayName": PRODUCT, "DisplayVersion": VERSION, "Publisher": "Vornak",
        "DisplayIcon": rf"C:\users\{wine.user.name}\AppData\Local\Programs\{PRODUCT}"
                       r"\vornak-pro-desktop.exe,0",
        "UninstallString": rf'"C:\users\{wine.user.name}\AppData\Local\Programs\{PRODUCT}'
                           r'\uninstall.exe"',
    }
    for name, value in expected.items():
        assert wine.reg_query(UNINSTALL_KEY, name) == value, name
    size_kib = int(wine.reg_query(UNINSTALL_KEY, "EstimatedSize"), 16)
    assert size_kib == pytest.approx((exe.stat().st_size +
                                      (wine.install_dir / "uninstall.exe").stat().st_size) / 1024,
                                     abs=8)

    # The installer and the uninstaller carry the product's icon and version record.
    for program in (INSTALLER, wine.install_dir / "uninstall.exe"):
        strings, version, has_icon = version_strings(program)
        assert has_icon, program
        assert version == (0, 2, 0, 0)
        assert strings["ProductName"] == PRODUCT and strings["CompanyName"] == "Vornak"
        assert strings["ProductVersion"] == VERSION

    # Started from where it was installed, without a runtime: the runtime dialog.
    wine.remove_runtime()
    close_runtime_dialog(wine, *start_until_runtime_dialog(wine, exe))

    user_data = wine.local / IDENTIFIER
    (user_data / "EBWebView").mkdir(parents=True, exist_ok=True)
    (user_data / "EBWebView" / "Cookies").write_bytes(b"session")
    assert wine.run(wine.install_dir / "uninstall.exe", "/S").returncode == 0
    wine.wait()
    assert not wine.install_dir.exists()
    assert not (wine.start_menu / f"{PRODUCT}.lnk").exists()
    assert wine.reg_query(UNINSTALL_KEY, "DisplayName") is None
    assert (user_data / "EBWebView" / "Cookies").read_bytes() == b"session"

    # Ticking the box (silently: /PURGE) removes the user's data too.
    wine.plant_runtime("120.0.2210.91")
    assert install(wine) == 0
    assert wine.run(wine.install_dir / "uninstall.exe", "/S", "/PURGE").returncode == 0
    wine.wait()
    assert not wine.install_dir.exists() and not user_data.exists()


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
    started = subprocess.Popen(["wine", uninstaller, "/PURGE", f"_?={folder}"], env=wine.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def shows(title, text):
        lines = wine.run(READ_DIALOG, title).stdout.splitlines()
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
            window = subprocess.run(["xdotool", "search", "--name", f"^{title}$"],
                                    env=wine.env, capture_output=True, text=True).stdout.split()
            if window:
                subprocess.run(["xdotool", "key", "--window", window[0], key],
                               env=wine.env, capture_output=True)
            time.sleep(1)
        return lines

    press_on(UNINSTALLER_TITLE + " ", "&Siguiente", "alt+s")  # what will be uninstalled
    press_on(UNINSTALLER_TITLE, "&Desinstalar", "alt+d")  # the user's data, the box ticked
    shown = press_on(UNINSTALLER_TITLE, "OK", "Return")
    press_on(UNINSTALLER_TITLE + " ", "&Cerrar", "Return")  # its default button
    return shown, started.wait(timeout=60)


@pytest.mark.parametrize("user", USER_DATA_USERS)
def test_purge_is_refused_while_the_user_data_is_in_use(wine, server, clean, user):
    wine.plant_runtime("120.0.2210.91")
    folder = wine.expand(IN_PLACE)
    installed = Path(wine.unix(folder))
    assert wine.run(INSTALLER, "/S", f"/D={folder}").returncode == 0
    user_data = wine.local / IDENTIFIER
    (user_data / "EBWebView").mkdir(parents=True, exist_ok=True)
    (user_data / "EBWebView" / "Cookies").write_bytes(b"session")

    def purge():
        return wine.run(installed / "uninstall.exe", "/S", "/PURGE", f"_?={folder}").returncode

    how, in_window = USER_DATA_USERS[user]
    if how is None:
        wine.remove_runtime()
        program = start_until_runtime_dialog(wine, installed / "vornak-pro-desktop.exe")
    else:
        holder = subprocess.Popen(["wine", HOLDER, how, wine.run("winepath", "-w", user_data)
                                   .stdout.strip()], env=wine.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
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
        assert wine.reg_query(UNINSTALL_KEY, "DisplayName") == PRODUCT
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
        assert wine.reg_query(UNINSTALL_KEY, "DisplayName") is None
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
    assert (wine.install_dir / "vornak-pro-desktop.exe").is_file()
    note = runtime_note(wine)
    if message is None:
        assert note is None
    else:
        assert message in note, note
        assert "https://developer.microsoft.com/microsoft-edge/webview2/" in note
        assert not list(wine.install_dir.parent.glob("**/MicrosoftEdgeWebview2Setup.exe"))


@pytest.mark.parametrize("version, fetched", [
    ("120.0.2210.91", False),
    ("100.0.1185.39", True),  # older than the application needs
    ("0.0.0.0", True),  # what an uninstalled runtime may leave behind
])
def test_the_runtime_step_asks_what_the_application_asks(wine, server, network, clean, tmp_path,
                                                         version, fetched):
    """Installed and new enough by the application's own rule, or fetched."""
    wine.plant_runtime(version)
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
    work = wine.run("winepath", "-w", step).stdout.strip()
    # Wine prefers its own copies of system libraries; told to prefer a file found by the
    # search, it loads DLLs as Windows does.
    overrides = wine.env["WINEDLLOVERRIDES"] + ";" + \
        ",".join(name.removesuffix(".dll") for name in planted) + "=n,b"
    done = wine.run(step / "runtime-setup.exe", work,
                    extra_env={"FAKE_BOOTSTRAPPER_EXIT": "0", "WINEDLLOVERRIDES": overrides})
    assert sorted(p.name for p in step.glob("*.loaded")) == []
    assert done.returncode == 1, (step / "runtime-setup.txt").read_text() \
        if (step / "runtime-setup.txt").exists() else done.stderr
    assert bootstrapper_record(wine) == ["/silent", "/install"]


def run_step(wine, helper, folder, extra_env=None):
    """The runtime step alone, from `folder`: its exit code and its one-line reason."""
    folder.mkdir()
    shutil.copy(helper, folder / "runtime-setup.exe")
    work = wine.run("winepath", "-w", folder).stdout.strip()
    done = wine.run(folder / "runtime-setup.exe", work,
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
    wine.plant_runtime("120.0.2210.91")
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
    code = wine.run(INSTALLER, "/S", f"/D={target}").returncode
    try:
        if accepted:
            assert code == 0
            assert (unix / "vornak-pro-desktop.exe").is_file()
            assert wine.reg_query(UNINSTALL_KEY, "InstallLocation") == target
        else:
            # Refused before anything is written: no folder, no files, no entry.
            assert code == 2
            assert unix.exists() == existed
            assert not (unix / "vornak-pro-desktop.exe").exists()
            assert not shared.exists() or not list(shared.glob("**/*.exe"))
            assert wine.reg_query(UNINSTALL_KEY, "DisplayName") is None
    finally:
        if (unix / "uninstall.exe").exists():
            wine.run(unix / "uninstall.exe", "/S")
            wine.wait()
        for path in reversed(made):
            if path.is_symlink():
                path.unlink()
            else:
                shutil.rmtree(path, ignore_errors=True)
