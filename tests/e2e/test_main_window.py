"""The main window: what it shows, its size, and how the process ends."""

import os
import pathlib
import subprocess
import sys
import time

import pytest

from harness.checks import START_URL
from harness.app import TITLE

ROOT = pathlib.Path(__file__).parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from pngfile import rgba_rows  # noqa: E402


def test_start_url_loads_in_the_titled_window_at_its_size(dashboard, service, home):
    app = dashboard("<p>dashboard</p>")
    assert app.title() == TITLE
    # With the window manager drawing the title bar, the client area is the inner size.
    assert app.geometry()[2:] == (1320, 860)
    load = service.beacons(event="load", host="vornak.es")[0]
    assert load["href"] == START_URL and load["top"] is True
    # The start address is allowed: it never reaches the default handler.
    assert home.recorder.entries() == []
    # Only one window: the configuration lists none.
    assert len(app.windows()) == 1
    # Its icon is the baked-in artwork: width, height, then one ARGB value a pixel.
    shown = subprocess.run(["xprop", "-id", app.window(), "-notype", "-f", "_NET_WM_ICON", "32c",
                            "_NET_WM_ICON"], env=app.env, capture_output=True, text=True,
                           timeout=10).stdout
    icon = rgba_rows((ROOT / "icons" / "32x32.png").read_bytes())
    assert shown.partition("=")[2].replace(",", " ").split() == [
        str(v) for v in [len(icon[0]), len(icon)] +
        [a << 24 | r << 16 | g << 8 | b for row in icon for r, g, b, a in row]]


def test_the_client_area_never_shrinks_below_the_minimum(dashboard):
    app = dashboard("<p>dashboard</p>")
    app.resize(600, 400)
    assert app.wait_for_size(1040, 680) == (1040, 680)
    app.resize(1500, 1000)
    assert app.wait_for_size(1500, 1000) == (1500, 1000)  # no upper bound


def test_sizes_are_logical_pixels(dashboard):
    app = dashboard("<p>dashboard</p>", extra_env={"GDK_SCALE": "2"})
    assert app.geometry()[2:] == (2640, 1720)


def test_closing_the_window_ends_the_process_with_0(dashboard):
    app = dashboard("<p>dashboard</p>")
    app.close()
    assert app.wait() == 0
    assert app.stderr().count("fatal error") == 0


def documents(service, event, since=0.0):
    """The documents of the start address that sent `event` (after `since`)."""
    return {b["doc"] for b in service.beacons(event=event, href=START_URL)
            if b["time"] >= since}


def test_without_a_session_bus_a_second_start_is_a_second_process(dashboard, launch, service):
    # With no session bus a start cannot find a running copy: each runs on its own, silently
    # (with one, test_single_instance.py).
    first = dashboard("<p>dashboard</p>")
    second = launch()
    second.window()
    assert second.pid != first.pid
    assert first.process.poll() is None and second.process.poll() is None
    # Each copy loads a document of its own, and both stay alive side by side.
    deadline = time.monotonic() + 40
    while len(documents(service, "load")) < 2 and time.monotonic() < deadline:
        time.sleep(0.1)
    loaded = documents(service, "load")
    assert len(loaded) == 2, loaded
    since = time.monotonic()
    while documents(service, "alive", since) != loaded and time.monotonic() < since + 5:
        time.sleep(0.1)
    assert documents(service, "alive", since) == loaded
    second.close()
    assert second.wait() == 0
    assert first.process.poll() is None  # the first copy is untouched
    first.close()
    assert first.wait() == 0


def test_without_a_display_start_up_fails_with_101(binary, home):
    env = {"PATH": os.environ["PATH"], **home.env()}
    result = subprocess.run([str(binary)], env=env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 101
    assert "error al arrancar Vornak Pro Desktop: " in result.stderr


def test_a_failing_setup_step_ends_the_run_with_101(display, home):
    probe = os.environ.get("VORNAK_SETUP_FAILURE_PROBE")
    if not probe:
        pytest.fail("set VORNAK_SETUP_FAILURE_PROBE (ctest does)")
    env = {"PATH": os.environ["PATH"], **home.env(), **display.env()}
    result = subprocess.run([probe], env=env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 101
    assert ("Failed to setup app: error encountered during setup hook: "
            "the window could not be built") in result.stderr
