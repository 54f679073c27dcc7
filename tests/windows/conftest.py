"""Shared helpers of the Windows executable's tests: paths from the build, and a small reader
for the ICO files the executable's icon is made of (standard library only; PNG files are read
with scripts/pngfile.py)."""

import contextlib
import json
import os
import shutil
import struct
import subprocess
import sys
import time
from pathlib import Path

import pytest

# The PNG reader the artwork scripts share with the tests, and the window's texts as the
# end-to-end harness reads them.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from harness.texts import text  # noqa: E402,F401  (for the test files)


# The executable's own texts for a missing runtime and a failed start.
DIALOG_TEXT = (
    "Could not find the WebView2 Runtime.\\n\\n"
    "Make sure it is installed or download it from "
    '<A href="https://developer.microsoft.com/en-us/microsoft-edge/webview2/">'
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/</A>\\n\\n"
    "You may have it installed on another user account, but it is not available for this one.\\n")
DOWNLOAD_PAGE = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
SETUP_FAILURE = "error encountered during setup hook"
NO_RUNTIME = "no Microsoft Edge WebView2 runtime is available"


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


class Wine:
    def __init__(self, root):
        self.root = root
        self.browser_log = root / "opened.log"
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
        self.env.update(WINEPREFIX=str(root / "prefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.xvfb = None
        self.processes = []
        self.shared = []  # (engine, process) of the programs module fixtures keep running

    def start_display(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "3000x2000x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        assert number, "Xvfb did not start"
        self.env["DISPLAY"] = f":{number}"

    def run(self, *args, timeout=120, check=True):
        return subprocess.run(["wine", *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=timeout, check=check)

    def start(self, exe, extra_env=None):
        env = self.env if extra_env is None else {**self.env, **extra_env}
        process = subprocess.Popen(["wine", str(exe)], env=env, cwd=exe.parent,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.processes.append(process)
        return process

    def hold_server(self):
        """Starts the prefix's wineserver anew and keeps it, and with it Wine's own system
        processes, running until close(). Debian's wineserver ends as soon as its last program
        does; a program started while it is going away can fail to start or hang before its
        first window, so the tests never start one against a server that is ending.

        The system processes are started here, with no output of anyone's: they inherit the
        standard streams of the program that starts them, and a test reading a program's
        output to its end would wait for them."""
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL}
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        subprocess.run(["wineserver", "-p"], env=self.env, timeout=60, check=True, **quiet)
        subprocess.run(["wine", "wineboot"], env=self.env, timeout=300, check=True, **quiet)

    def set_registry(self, key, name, kind, value, wait=True, view=()):
        # Wine's loader has failed to start reg.exe at all while the server of the last program
        # was going away: once with "ShellExecuteEx failed: Internal error", once with exit code
        # 1 and no output (reg itself always says why it fails). Such a start is tried again;
        # any other failure of reg is the test's.
        for attempt in range(3):
            added = self.run("reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f",
                             *view, check=False)
            unstarted = ("ShellExecuteEx failed" in added.stdout
                         or not (added.stdout.strip() or added.stderr.strip()))
            if added.returncode == 0 or not unstarted:
                break
            time.sleep(1 + attempt)
        added.check_returncode()
        if wait:
            # Settings such as the DPI are read when the prefix's processes start.
            self.hold_server()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=30)

    def wait_window(self, name, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--name", name).stdout.split()
            if found:
                return found[0]
            time.sleep(0.25)
        pytest.fail(f"no window named {name!r} within {timeout} s\n{self.describe_processes()}")

    def describe_processes(self):
        """What became of the latest programs started here: for the report of a test that
        waited in vain."""
        lines = []
        for process in self.processes[-3:]:
            if process.poll() is None:
                lines.append(f"{process.args}: still running")
                continue
            try:
                _, stderr = process.communicate(timeout=5)
            except (ValueError, subprocess.TimeoutExpired):
                stderr = None
            lines.append(f"{process.args}: exited {process.returncode}: {(stderr or '').strip()!r}")
        return "\n".join(lines)

    def end_shared_programs(self):
        """The program is one copy per session: a test that starts its own first closes the
        copies a module's fixture kept running for its tests."""
        for fake, process in self.shared:
            if process.poll() is None:
                fake.send("close")
                process.communicate(timeout=60)
        self.shared = []

    def forget_window_states(self):
        """Removes the window states the programs saved in the user's state folders, so that
        each test's program opens its window as a first start does."""
        users = self.root / "prefix" / "drive_c" / "users"
        for file in users.glob("*/AppData/Local/*/window-state.json"):
            file.unlink(missing_ok=True)

    def key(self, window, key):
        self.xdotool("key", "--window", window, key)

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        if self.xvfb is not None:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=10)


@pytest.fixture(scope="module")
def wine(tmp_path_factory):
    root = tmp_path_factory.mktemp("wine")
    session = Wine(root)
    try:
        session.start_display()
        subprocess.run(["wineboot", "-i"], env=session.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300, check=True)
        recorder = root / "browser.sh"
        recorder.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{session.browser_log}"\n')
        recorder.chmod(0o755)
        session.hold_server()
        for handlers in ("Browsers", "Mailers"):
            session.set_registry(r"HKCU\Software\Wine\WineBrowser", handlers, "REG_SZ",
                                 str(recorder), wait=False)
        yield session
    finally:
        session.close()


def env_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run these tests through ctest")
    return Path(value)


def install(tmp_path, *files):
    """Copies the files into a folder of their own, as an installation would lay them out."""
    folder = tmp_path / "app"
    folder.mkdir(exist_ok=True)
    for file in files:
        shutil.copy(file, folder / file.name)
    return folder / files[0].name


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")  # Wine's drive for the Unix root


def read_dialog(wine, title):
    lines = wine.run(env_path("VORNAK_READ_DIALOG"), title).stdout.splitlines()
    return [tuple(line.split("\t", 1)) for line in lines]


def finish(process, timeout=60):
    _, stderr = process.communicate(timeout=timeout)
    return process.returncode, stderr


# The WebView2 runtime's client id in Edge Update's registry keys.
RUNTIME_CLIENT = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
FAKE_VERSION = "138.0.3351.48"  # the fake engine DLL's own version resource


class FakeRuntime:
    """The test-only engine DLL (fake_runtime/), installed as a runtime would be, with the
    record of what the program asked of it and the command file that raises its events."""

    def __init__(self, wine, root):
        self.wine = wine
        self.root = root
        self.log = root / "engine.log"
        self.commands = root / "engine.commands"
        self.registered = []
        self.planted = []
        self.sent = 0

    def env(self):
        self.log.unlink(missing_ok=True)
        self.commands.write_text("")
        self.sent = 0
        return {"VORNAK_FAKE_WEBVIEW2_LOG": windows_path(self.log),
                "VORNAK_FAKE_WEBVIEW2_COMMANDS": windows_path(self.commands)}

    def lay_out(self, folder):
        """folder\\EBWebView\\x64\\EmbeddedBrowserWebView.dll, as a runtime's folder holds it."""
        engine = folder / "EBWebView" / "x64"
        engine.mkdir(parents=True, exist_ok=True)
        shutil.copy(env_path("VORNAK_FAKE_WEBVIEW2"), engine / "EmbeddedBrowserWebView.dll")
        return engine / "EmbeddedBrowserWebView.dll"

    def register(self, hive, version=FAKE_VERSION, name="installed", folder_value=True):
        """An Evergreen runtime of `version`, per machine (HKLM) or per user (HKCU), where
        Edge Update records it: its version (`pv` under Clients; the machine's in the 32-bit
        registry view, the user's hive has one view) and, with `folder_value`, its folder
        (`EBWebView` under ClientState) in a folder of the test's. Without `folder_value` the
        runtime is laid out where installations put it instead. Returns the engine DLL's
        Windows path."""
        if folder_value:
            folder = self.root / name / hive / "Application" / version
            dll = windows_path(self.lay_out(folder))
        else:
            root, windows_root = self.install_root(hive)
            folder = root / version
            self.lay_out(folder)
            dll = rf"{windows_root}\{version}\EBWebView\x64\EmbeddedBrowserWebView.dll"
        base = rf"{hive}\SOFTWARE\Microsoft\EdgeUpdate"
        values = [(rf"{base}\Clients\{RUNTIME_CLIENT}", "pv", version)]
        if folder_value:
            values.append((rf"{base}\ClientState\{RUNTIME_CLIENT}", "EBWebView",
                           windows_path(folder)))
        for key, value_name, value in values:
            self.set_value(hive, key, value_name, value)
        return dll

    def set_value(self, hive, key, name, value):
        view = ["/reg:32"] if hive == "HKLM" else []
        self.wine.set_registry(key, name, "REG_SZ", value, wait=False, view=view)
        self.registered.append((key, view))

    def install_root(self, hive):
        """Where installations put the runtime's versions: (Unix path, Windows path)."""
        variable = "%ProgramFiles(x86)%" if hive == "HKLM" else "%LOCALAPPDATA%"
        windows = self.wine.run("cmd", "/c", "echo", variable).stdout.strip()
        unix = self.wine.run("winepath", "-u", windows).stdout.strip()
        root = Path(unix) / "Microsoft" / "EdgeWebView" / "Application"
        self.planted.append(root)
        return root, windows + r"\Microsoft\EdgeWebView\Application"

    def unregister(self):
        for key, view in self.registered:
            self.wine.run("reg", "delete", key, "/f", *view, check=False)
        self.registered = []
        for root in self.planted:
            shutil.rmtree(root, ignore_errors=True)
        self.planted = []

    def fixed(self, name="fixed"):
        """A fixed-version runtime folder; the program finds it through the environment."""
        folder = self.root / name
        return folder, self.lay_out(folder)

    def records(self):
        if not self.log.exists():
            return []
        lines = self.log.read_text(encoding="utf-8").splitlines()
        return [json.loads(line) for line in lines if line.endswith("}")]

    def calls(self, name):
        return [r for r in self.records() if r["kind"] == "call" and r["name"] == name]

    def events(self, name):
        return [r for r in self.records() if r["kind"] == "event" and r["name"] == name]

    def wait_for(self, predicate, timeout=60, what="the engine record"):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [r for r in self.records() if predicate(r)]
            if found:
                return found
            time.sleep(0.1)
        pytest.fail(f"no {what} within {timeout} s")

    def wait_until(self, condition, timeout=60, what="the engine's state"):
        """Polls `condition()`, which reads the records itself, until it returns something true;
        returns that."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if result := condition():
                return result
            time.sleep(0.1)
        pytest.fail(f"no {what} within {timeout} s")

    def wait_call(self, name, timeout=60):
        return self.wait_for(lambda r: r["kind"] == "call" and r["name"] == name, timeout,
                             what=f"call of {name}")

    def send(self, *fields, timeout=30):
        """Raises an event in the running program and waits until the engine has handled it;
        returns the records the command produced."""
        before = len(self.records())
        with open(self.commands, "a", encoding="utf-8") as commands:
            commands.write("\t".join(map(str, fields)) + "\n")
        self.sent += 1
        done = self.wait_for(lambda r: r["kind"] == "done" and r["seq"] == self.sent, timeout,
                             what=f"answer to {fields[0]}")
        assert done[0]["understood"], f"the fake engine did not understand {fields}"
        records = self.records()
        end = records.index(done[0])
        return records[before:end]


@pytest.fixture
def fake(wine, tmp_path):
    runtime = FakeRuntime(wine, tmp_path)
    wine.end_shared_programs()
    started = len(wine.processes)
    try:
        yield runtime
    finally:
        # A test that failed half-way leaves its program running: end it, so that the next
        # test starts from a prefix with nothing running.
        for process in wine.processes[started:]:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=30)
        runtime.unregister()
        wine.forget_window_states()


# --- The program on its start page --------------------------------------------------------

START_URL = "https://vornak.es/dashboard/"


def wait_started(fake, url=START_URL):
    """Until the window's web view is in place and its first page has loaded."""
    fake.wait_for(lambda r: r["name"] == "ICoreWebView2.NavigationCompleted" and r["success"]
                  and r["source"] == url, what=f"the load of {url}")


@contextlib.contextmanager
def running_program(wine, tmp_path_factory, extra_env=None):
    """The executable on START_URL against a registered test engine, which it yields; the
    program must still run when the block ends, and is closed then."""
    fake = FakeRuntime(wine, tmp_path_factory.mktemp("engine"))
    fake.register("HKLM")
    wine.end_shared_programs()
    process = wine.start(install(tmp_path_factory.mktemp("app"), env_path("VORNAK_EXE")),
                         fake.env() | (extra_env or {}))
    wine.shared.append((fake, process))
    try:
        wait_started(fake)
        yield fake
        ended_early = all(p is not process for _, p in wine.shared)
        assert ended_early or process.poll() is None, \
            "the program ended while its page was being tested"
    finally:
        if process.poll() is None:
            fake.send("close")
            finish(process)
        fake.unregister()
        wine.forget_window_states()


# --- The program under a test ----------------------------------------------------------

TITLE = "Vornak Pro Desktop"
IDENTIFIER = "es.vornak.desktop"


def local_app_data(wine):
    return wine.run("cmd", "/c", "echo", "%LOCALAPPDATA%").stdout.strip()


def opened(wine, expect, wait=3):
    """What reached the default browser since the last call; waits for `expect` entries."""
    deadline = time.monotonic() + (30 if expect else wait)
    while time.monotonic() < deadline:
        if expect and wine.browser_log.exists() and \
                len(wine.browser_log.read_text().split()) >= len(expect):
            break
        time.sleep(0.25)
    found = wine.browser_log.read_text().split() if wine.browser_log.exists() else []
    wine.browser_log.unlink(missing_ok=True)
    return found


def fatal_log(wine):
    """The fatal-error log in the user's state folder, as a Unix path."""
    folder = wine.run("winepath", "-u", local_app_data(wine) + "\\" + IDENTIFIER).stdout.strip()
    return Path(folder) / "fatal-errors.log"


def start(wine, fake, exe, extra_env=None):
    env = fake.env() | (extra_env or {})
    return wine.start(exe, env)


def close(fake, process):
    fake.send("close")
    code, stderr = finish(process)
    return code, stderr


@pytest.fixture
def app(tmp_path):
    """The executable installed in a folder of its own, as the installer lays it out."""
    return install(tmp_path, env_path("VORNAK_EXE"))
