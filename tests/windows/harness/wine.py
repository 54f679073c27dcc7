"""A Wine prefix of the test's own, on an Xvfb display of its own: programs run to their end or
started and kept to be ended, the registry, path conversion, xdotool and the waits on them."""

import functools
import os
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")  # Wine's drive for the Unix root


class Wine:
    """A Wine prefix in `root`/prefix; open() gives it its display and makes it."""

    def __init__(self, root):
        self.root = root
        self.browser_log = root / "opened.log"
        # Nothing of the caller's Wine set-up or display: start_display() gives it its own.
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("WINE") and k != "DISPLAY"}
        self.env.update(WINEPREFIX=str(root / "prefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.xvfb = None
        self.held = False
        self.processes = []
        self.shared = []  # (engine, process) of the programs module fixtures keep running

    # --- The display and the prefix -------------------------------------------------------

    def open(self):
        """Starts the display and makes the prefix."""
        self.start_display()
        subprocess.run(["wineboot", "-i"], env=self.env, **QUIET, timeout=600, check=True)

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

    def hold_server(self):
        """Starts the prefix's wineserver anew and keeps it, and with it Wine's own system
        processes, running until close(). Debian's wineserver ends as soon as its last program
        does; a program started while it is going away can fail to start or hang before its
        first window, so the tests never start one against a server that is ending.

        The system processes are started here, with no output of anyone's: they inherit the
        standard streams of the program that starts them, and a test reading a program's
        output to its end would wait for them."""
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        subprocess.run(["wineserver", "-p"], env=self.env, timeout=60, check=True, **QUIET)
        self.held = True
        subprocess.run(["wine", "wineboot"], env=self.env, timeout=300, check=True, **QUIET)

    def wait_ended(self):
        """Until every program of the prefix, and with them its wineserver, has ended: what a
        program started in the background (an uninstaller's copy of itself) does is done then.
        A held server never ends, so this is for a prefix that holds none."""
        assert not self.held, "the prefix's server is held: it does not end"
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300)

    def record_default_browser(self):
        """Replaces Wine's default browser and mailer by a script that appends the addresses it
        is given to `browser_log`."""
        recorder = self.root / "browser.sh"
        recorder.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{self.browser_log}"\n')
        recorder.chmod(0o755)
        for handlers in ("Browsers", "Mailers"):
            self.set_registry(r"HKCU\Software\Wine\WineBrowser", handlers, "REG_SZ",
                              str(recorder), wait=False)

    # --- Programs ----------------------------------------------------------------------

    def run(self, *args, timeout=300, check=True, extra_env=None):
        """Runs a program of the prefix to its end. Its output goes to files, not pipes: the
        prefix's system processes, started by whichever program needs them first, inherit its
        standard streams, and a pipe would stay open (and this call wait) until they end with
        the server, seconds after the program has."""
        env = self.env if extra_env is None else {**self.env, **extra_env}
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(["wine", *map(str, args)], env=env, stdout=out, stderr=err,
                                  timeout=timeout)
            out.seek(0)
            err.seek(0)
            result = subprocess.CompletedProcess(done.args, done.returncode,
                                                 out.read().decode(errors="replace"),
                                                 err.read().decode(errors="replace"))
        if check:
            result.check_returncode()
        return result

    def start(self, exe, extra_env=None, *, args=(), stdin=None, stdout=subprocess.PIPE,
              stderr=subprocess.PIPE):
        """Starts a program of the prefix in its own folder; close() ends it if it still runs."""
        env = self.env if extra_env is None else {**self.env, **extra_env}
        process = subprocess.Popen(["wine", str(exe), *map(str, args)], env=env, cwd=exe.parent,
                                   stdin=stdin, stdout=stdout, stderr=stderr, text=True)
        self.processes.append(process)
        return process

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

    # --- Paths ---------------------------------------------------------------------------

    def expand(self, text):
        """`text` with the prefix's environment variables (%LOCALAPPDATA%, ...) expanded."""
        for _ in range(3):
            # A start that Wine's loader failed ends with an error and prints its complaint.
            done = self.run("cmd", "/c", "echo", text, check=False)
            if done.returncode == 0 and done.stdout.strip():
                return done.stdout.strip()
        raise RuntimeError(f"cmd did not expand {text}: {done.stdout}{done.stderr}")

    def unix(self, path):
        """The Unix path of a Windows path of the prefix."""
        for _ in range(3):
            unix = self.run("winepath", "-u", path, check=False).stdout.strip()
            # A start that Wine's loader failed prints nothing: never taken for "." here.
            if unix.startswith("/"):
                return unix
        raise RuntimeError(f"winepath gave no path for {path}")

    def windows(self, path):
        """The Windows path of a Unix path, as the prefix names it (C: inside its drive_c)."""
        for _ in range(3):
            windows = self.run("winepath", "-w", path, check=False).stdout.strip()
            if windows[1:3] == ":\\":
                return windows
        raise RuntimeError(f"winepath gave no Windows path for {path}")

    @functools.cached_property
    def user(self):
        """The user's profile folder (%USERPROFILE%), as a Unix path."""
        return Path(self.unix(self.expand("%USERPROFILE%")))

    @functools.cached_property
    def local(self):
        """The user's local application data (%LOCALAPPDATA%), as a Unix path."""
        return Path(self.unix(self.expand("%LOCALAPPDATA%")))

    @functools.cached_property
    def roaming(self):
        """The user's roaming application data (%APPDATA%), as a Unix path."""
        return Path(self.unix(self.expand("%APPDATA%")))

    # --- The registry --------------------------------------------------------------------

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

    def query_registry(self, key, name, view=()):
        """The data of the value `name` under `key`, or None where there is none."""
        out = self.run("reg", "query", key, "/v", name, *view, check=False)
        if out.returncode != 0:
            return None
        for line in out.stdout.splitlines():
            parts = line.split(None, 2)
            if parts and parts[0] == name:
                return parts[2].strip() if len(parts) > 2 else ""
        return None

    def delete_registry(self, key, view=()):
        """Deletes `key` and what it holds; a key that is not there is no failure."""
        self.run("reg", "delete", key, "/f", *view, check=False)

    # --- The display's windows -----------------------------------------------------------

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

    def key(self, window, key):
        self.xdotool("key", "--window", window, key)

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
