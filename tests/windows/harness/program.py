"""The executable under a test: installed in a folder of its own, started against a test
engine, on its start page, closed, and what it left behind (the default browser's log, the
fatal-error log, its dialogs)."""

import contextlib
import os
import shutil
import subprocess
import time
from pathlib import Path

from .build import env_path
from .fake_runtime import FakeRuntime

START_URL = "https://vornak.es/dashboard/"
IDENTIFIER = "es.vornak.desktop"


def install(tmp_path, *files):
    """Copies the files into a folder of their own, as an installation would lay them out."""
    folder = tmp_path / "app"
    folder.mkdir(exist_ok=True)
    for file in files:
        shutil.copy(file, folder / file.name)
    return folder / files[0].name


def start(wine, fake, exe, extra_env=None):
    env = fake.env() | (extra_env or {})
    return wine.start(exe, env)


def finish(process, timeout=60):
    """The program's exit code and what it wrote to its error stream, once it has ended.

    Its streams are read while it runs and then until they are empty, not until they close: a
    system process of the prefix that the program was first to need (its desktop, its
    services) inherits them and keeps them open long after the program has ended."""
    streams = [s for s in (process.stdout, process.stderr) if s is not None]
    read = {s: bytearray() for s in streams}
    for stream in streams:
        os.set_blocking(stream.fileno(), False)

    def drain():
        for stream in streams:
            with contextlib.suppress(BlockingIOError):
                while chunk := os.read(stream.fileno(), 65536):
                    read[stream] += chunk

    deadline = time.monotonic() + timeout
    while process.poll() is None:
        if time.monotonic() > deadline:
            raise subprocess.TimeoutExpired(process.args, timeout)
        drain()
        time.sleep(0.05)
    drain()
    stderr = read.get(process.stderr)
    return process.returncode, None if stderr is None else stderr.decode(errors="replace")


def close(fake, process):
    fake.send("close")
    code, stderr = finish(process)
    return code, stderr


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


def read_dialog(wine, title):
    """The controls of the dialog `title` as (class, text) pairs."""
    lines = wine.run(env_path("VORNAK_READ_DIALOG"), title).stdout.splitlines()
    return [tuple(line.split("\t", 1)) for line in lines]


def local_app_data(wine):
    return wine.expand("%LOCALAPPDATA%")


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
    return Path(wine.unix(local_app_data(wine) + "\\" + IDENTIFIER)) / "fatal-errors.log"
