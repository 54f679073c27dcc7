"""The window as the user left it: its size, whether it was maximised and the page's zoom come
back at the next start; a state file that cannot be read gives the first size."""

import subprocess

from harness import desktop
from harness.checks import wait_until
from harness.page_state import PROBE, dashboard_doc, wait_for_state

STATE_FILE = ("state", "es.vornak.desktop", "window-state.json")


def state_file(home):
    return home.path.joinpath(".local", *STATE_FILE)


def maximized(app):
    state = subprocess.run(["xprop", "-id", app.window(), "_NET_WM_STATE"], env=app.env,
                           capture_output=True, text=True, timeout=10).stdout
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def set_maximized(app, on):
    desktop._run(app, ["wmctrl", "-i", "-r", app.window(), "-b",
                       f"{'add' if on else 'remove'},maximized_vert,maximized_horz"])
    wait_until(lambda: maximized(app) == on, lambda _: f"the window maximised: {on}")


def close(app):
    app.close()
    assert app.wait() == 0


def test_a_maximised_window_starts_maximised_and_keeps_its_normal_size(dashboard):
    first = dashboard("<p>dashboard</p>")
    set_maximized(first, True)
    close(first)
    second = dashboard("<p>dashboard</p>")
    assert maximized(second)
    set_maximized(second, False)
    assert second.wait_for_size(1320, 860) == (1320, 860)


def test_a_resized_window_starts_at_that_size(dashboard, service):
    first = dashboard(PROBE)
    first.resize(1500, 1000)
    assert first.wait_for_size(1500, 1000) == (1500, 1000)
    # The window manager's size reaches the window before the window has laid itself out at it;
    # the page showing the new width says the window has.
    wait_for_state(service, dashboard_doc(service), lambda s: (s["w"], s["h"]) == (1500, 1000),
                   "the new size")
    close(first)
    second = dashboard("<p>dashboard</p>")
    assert second.geometry()[2:] == (1500, 1000)
    assert not maximized(second)


def test_an_unreadable_state_file_gives_the_first_size(dashboard, home):
    path = state_file(home)
    path.parent.mkdir(parents=True)
    path.write_bytes(b'{"version": 1, "windows": {"main": {"width": 2000, "height"\xff\x00')
    app = dashboard("<p>dashboard</p>")
    assert app.geometry()[2:] == (1320, 860)
    assert not maximized(app)
    close(app)
    assert app.stderr().count("fatal error") == 0
    # The close wrote a sound file over it, which the next start reads.
    assert dashboard("<p>dashboard</p>").geometry()[2:] == (1320, 860)


def first_width(service):
    """The layout width the newest dashboard document reported first."""
    doc = dashboard_doc(service)
    wait_for_state(service, doc, lambda s: s["w"] > 0, "a width")
    return service.beacons(doc=doc, event="state")[0]["w"]


def test_the_zoom_comes_back_before_the_page_shows_and_ctrl_0_keeps_100(dashboard, service):
    first = dashboard(PROBE)
    width = first_width(service)
    desktop.press(first, "ctrl+plus", "ctrl+plus")  # 110 %, then 125 %
    wait_for_state(service, dashboard_doc(service), lambda s: abs(s["w"] - width / 1.25) <= 2,
                   "the page at 125 %")
    close(first)
    second = dashboard(PROBE)
    # The page's very first layout is already at 125 %.
    assert abs(first_width(service) - width / 1.25) <= 2
    desktop.press(second, "ctrl+0")
    wait_for_state(service, dashboard_doc(service), lambda s: s["w"] == width, "the page at 100 %")
    # Saved at once: killed with no close, the next start shows 100 % too.
    second.process.kill()
    second.process.wait()
    dashboard(PROBE)
    assert first_width(service) == width
