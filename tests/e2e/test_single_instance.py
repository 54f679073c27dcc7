"""One copy per user session: with a session bus, a second start brings the running window to
the front and ends with 0; with none, each start runs on its own (test_main_window.py)."""

import subprocess
import time

import pytest

from harness.checks import DASHBOARD, START_URL, wait_until
from harness.app import TITLE
from harness.server import html
from harness.session_bus import SessionBus


@pytest.fixture
def bus(tmp_path):
    session = SessionBus(tmp_path / "bus")
    yield session
    session.close()


def _x(app, *args):
    return subprocess.run(args, env=app.env, capture_output=True, text=True, timeout=10).stdout


def window_state(app):
    """The window manager's WM_STATE of the window: "Normal" or "Iconic"."""
    return _x(app, "xprop", "-id", app.window(), "WM_STATE").partition("window state: ")[2].split(
        "\n")[0]


def titled_windows(app):
    """The windows on the display, of any process, with the application's title."""
    return [line for line in _x(app, "wmctrl", "-l").splitlines()
            if line.split(None, 3)[3:] == [TITLE]]


def loads(service):
    return [b for b in service.beacons(event="load") if b["href"] == START_URL]


def test_a_second_start_brings_the_minimised_window_forward_and_ends_with_0(
        dashboard, launch, service, bus):
    first = dashboard("<p>dashboard</p>", extra_env=bus.env())
    _x(first, "xdotool", "windowminimize", "--sync", first.window())
    wait_until(lambda: window_state(first) == "Iconic", "the window minimised")

    second = launch(bus.env())
    assert second.wait(timeout=60) == 0
    assert "fatal error" not in second.stderr()
    wait_until(lambda: window_state(first) == "Normal", "the window restored")
    wait_until(lambda: _x(first, "xdotool", "getactivewindow").strip() == first.window(),
               "the window active")
    assert len(titled_windows(first)) == 1
    # The second start made no web view: the dashboard loaded once, in the first window.
    assert len(loads(service)) == 1
    assert first.process.poll() is None


def test_two_starts_at_the_same_moment_give_one_window(launch, service, bus):
    service.route(*DASHBOARD, html("<p>dashboard</p>", "dashboard"))
    apps = [launch(bus.env()), launch(bus.env())]
    ended = wait_until(lambda: [a for a in apps if a.process.poll() is not None],
                       "one of the two starts to end", timeout=60)
    assert len(ended) == 1 and ended[0].process.returncode == 0
    running = next(a for a in apps if a not in ended)
    running.window()
    service.wait_for_beacon(host="vornak.es", event="load", href=START_URL)
    # Give a second window every chance to show before counting.
    since = time.monotonic()
    wait_until(lambda: any(b["time"] > since for b in service.beacons(event="alive")),
               "the dashboard's heartbeat")
    assert len(titled_windows(running)) == 1
    assert len(loads(service)) == 1
