"""Driving and looking at the window the way a desktop user does: keys, the wheel, what is on
screen, the other windows of the application, and its processes."""

import os
import pathlib
import signal
import subprocess
import time


def _run(app, args, check=True):
    return subprocess.run(args, env=app.env, capture_output=True, text=True, check=check)


def press(app, *keys):
    """Real key presses (xdotool names, e.g. "ctrl+r", "F5", "alt+Left") on the focused window."""
    window = app.window()
    _run(app, ["xdotool", "windowactivate", "--sync", window], check=False)
    for key in keys:
        _run(app, ["xdotool", "key", "--clearmodifiers", key])
        time.sleep(0.15)


def type_text(app, text):
    _run(app, ["xdotool", "type", "--delay", "60", text])


class Screenshot:
    def __init__(self, width, height, pixels):
        self.width, self.height, self._pixels = width, height, pixels

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self._pixels[i:i + 3])

    def find(self, color, tolerance=6):
        """Every (x, y) whose colour is within `tolerance` of `color`, as a list."""
        found = []
        for y in range(self.height):
            row = self._pixels[y * self.width * 3:(y + 1) * self.width * 3]
            for x in range(self.width):
                r, g, b = row[x * 3:x * 3 + 3]
                if (abs(r - color[0]) <= tolerance and abs(g - color[1]) <= tolerance and
                        abs(b - color[2]) <= tolerance):
                    found.append((x, y))
        return found


def screenshot(app, window=None):
    """The window's client area as RGB pixels."""
    window = window or app.window()
    out = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=app.env,
                         capture_output=True, check=True).stdout
    # A binary PPM: "P6\n<w> <h>\n255\n" then the pixels.
    header, rest = out.split(b"\n", 3)[:3], out.split(b"\n", 3)[3]
    width, height = (int(v) for v in header[1].split())
    return Screenshot(width, height, rest)


def find_windows(app, name):
    """Visible windows of the application whose title matches the regular expression `name`."""
    found = _run(app, ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.pid),
                       "--name", name], check=False)
    return found.stdout.split()


def wait_for_window(app, name, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find_windows(app, name)
        if found:
            return found[0]
        time.sleep(0.1)
    raise AssertionError(f"no window {name!r} appeared")


def wait_until_gone(app, name, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not find_windows(app, name):
            return
        time.sleep(0.1)
    raise AssertionError(f"the window {name!r} is still there")


def active_window(app):
    return _run(app, ["xdotool", "getactivewindow"], check=False).stdout.strip()


def _children():
    tree = {}
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            name = (entry / "comm").read_text().strip()
        except OSError:
            continue
        tree.setdefault(int(fields[1]), []).append((int(entry.name), name))
    return tree


def descendants(root):
    """(pid, name) of every process below `root`."""
    tree, found, queue = _children(), [], [root]
    while queue:
        for pid, name in tree.get(queue.pop(), []):
            found.append((pid, name))
            queue.append(pid)
    return found


def web_processes(app):
    """The pids of the application's web content processes (its descendants, whichever sandbox
    they run in)."""
    return [pid for pid, name in descendants(app.pid) if name.startswith("WebKitWebProces")]


def kill_web_processes(app):
    pids = web_processes(app)
    assert pids, "the application has no web process"
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return pids


def wait_until_the_page_takes_input(app, service, since, timeout=30.0):
    """Moves the pointer to and fro in the bottom right corner of the window (where the tests'
    pages put no frame) until the page reports the move. A click or typed text sent before the
    page takes input is lost, and how long that takes after the load depends on the machine."""
    deadline = time.monotonic() + timeout
    _, _, width, height = app.geometry()
    step = 0
    while not [b for b in service.beacons(event="pointer") if b["time"] > since]:
        if time.monotonic() > deadline:
            raise AssertionError(f"the page saw no pointer move within {timeout} s")
        app.point(width - 3 - step % 2, height - 3)
        step += 1
