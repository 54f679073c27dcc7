"""Starting the real binary with a home of its own, and driving its window like a user."""

import os
import pathlib
import subprocess
import time

from . import processes
from .recorder import Recorder

TITLE = "Vornak Pro Desktop"


class Home:
    """A fresh HOME with its XDG folders, a Downloads folder and the recorder."""

    def __init__(self, folder: pathlib.Path):
        self.path = folder
        folder.mkdir(parents=True, exist_ok=True)
        self.data = folder / ".local" / "share"
        self.config = folder / ".config"
        self.cache = folder / ".cache"
        self.runtime = folder / "runtime"
        for d in (self.data, self.config, self.cache, self.runtime):
            d.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)
        self.downloads = folder / "Descargas"
        (self.config / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Descargas"\n')
        self.recorder = Recorder(folder)

    def env(self):
        return {
            "HOME": str(self.path),
            "XDG_DATA_HOME": str(self.data),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_RUNTIME_DIR": str(self.runtime),
        }


def _run(args, env, check=True):
    return subprocess.run(args, env=env, capture_output=True, text=True, check=check)


class RunningApp:
    def __init__(self, binary, display, home: Home, extra_env=None, log_name="app"):
        self.display = display
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            **home.env(),
            **display.env(),
        }
        # No session bus: the application must run without one.
        self.env.update(extra_env or {})
        self.stdout_path = home.path / f"{log_name}.stdout"
        self.stderr_path = home.path / f"{log_name}.stderr"
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            # A session of its own: a Ctrl-C meant for the test run or the demo does not reach it.
            self.process = subprocess.Popen([str(binary)], env=self.env, stdout=out, stderr=err,
                                            stdin=subprocess.DEVNULL, start_new_session=True)
        self._window = None

    @property
    def pid(self):
        return self.process.pid

    def stderr(self):
        return self.stderr_path.read_text(errors="replace")

    # --- the window ----------------------------------------------------------------------
    def window(self, timeout=60.0):
        if self._window is not None:
            return self._window
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the application ended with {self.process.returncode}: "
                                     f"{self.stderr()}")
            found = _run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid),
                          "--name", f"^{TITLE}$"], self.env, check=False)
            ids = found.stdout.split()
            if ids:
                self._window = ids[0]
                return self._window
            time.sleep(0.1)
        raise AssertionError("the main window never appeared")

    def windows(self):
        """The top-level windows of this process that the window manager manages."""
        listing = _run(["wmctrl", "-l", "-p"], self.env, check=False).stdout
        return [line.split()[0] for line in listing.splitlines()
                if len(line.split()) > 2 and line.split()[2] == str(self.pid)]

    def title(self):
        return _run(["xdotool", "getwindowname", self.window()], self.env).stdout.rstrip("\n")

    def geometry(self):
        """(x, y, width, height) of the client area in device pixels."""
        out = _run(["xdotool", "getwindowgeometry", "--shell", self.window()], self.env).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_for_size(self, width, height, timeout=10.0):
        deadline = time.monotonic() + timeout
        size = None
        while time.monotonic() < deadline:
            size = self.geometry()[2:]
            if size == (width, height):
                return size
            time.sleep(0.1)
        return size

    def resize(self, width, height):
        _run(["xdotool", "windowsize", self.window(), str(width), str(height)], self.env)

    def point(self, x, y):
        """Moves the pointer to (x, y) of the client area."""
        _run(["xdotool", "mousemove", "--window", self.window(), str(x), str(y)], self.env)
        time.sleep(0.1)

    def click(self, x, y, button=1, modifiers=()):
        """A real pointer click at (x, y) of the client area, with keys held."""
        _run(["xdotool", "windowactivate", "--sync", self.window()], self.env, check=False)
        self.point(x, y)
        for key in modifiers:
            _run(["xdotool", "keydown", key], self.env)
        _run(["xdotool", "click", str(button)], self.env)
        for key in reversed(modifiers):
            _run(["xdotool", "keyup", key], self.env)

    def close(self):
        """Asks the window manager to close the window: WM_DELETE_WINDOW, as a user's close."""
        _run(["wmctrl", "-i", "-c", self.window()], self.env)

    def wait(self, timeout=20.0):
        return self.process.wait(timeout=timeout)

    def stop(self):
        processes.stop(self.process)
