"""The window's keys and mouse buttons, pressed for real (xdotool), and their effect seen from
the page: reload, reload past the cache, back and forward, zoom, print, find in the page; and
every other key reaches the page."""

import time

import pytest

from harness import desktop
from harness.checks import START_URL, wait_until
from harness.page_state import PROBE, dashboard_doc, latest_state, wait_for_state
from harness.server import html, link

SECOND = "https://vornak.es/dashboard/second"

@pytest.mark.parametrize("key,bypasses_cache", [
    ("F5", False),
    ("ctrl+r", False),
    ("ctrl+shift+r", True),
    ("ctrl+F5", True),
])
def test_reload_keys_load_a_new_document(dashboard, service, key, bypasses_cache):
    app = dashboard(PROBE)
    before = dashboard_doc(service)
    since = time.monotonic()
    desktop.press(app, key)
    reloaded = service.wait_for_beacon(event="load", href=START_URL, after=since, timeout=20)
    assert reloaded["doc"] != before
    request = [r for r in service.requests(host="vornak.es", path="/dashboard/")
               if r["time"] > since][0]
    assert ("no-cache" in (request["cache_control"] or "")) == bypasses_cache, request


def _press_button(app, button):
    desktop._run(app, ["xdotool", "windowactivate", "--sync", app.window()], check=False)
    desktop._run(app, ["xdotool", "mousemove", "--window", app.window(), "600", "500"])
    desktop._run(app, ["xdotool", "click", str(button)])


@pytest.mark.parametrize("back,forward", [
    (lambda app: desktop.press(app, "alt+Left"), lambda app: desktop.press(app, "alt+Right")),
    (lambda app: _press_button(app, 8), lambda app: _press_button(app, 9)),
], ids=["alt-arrows", "mouse-buttons-8-9"])
def test_back_and_forward_go_one_page_each(dashboard, service, back, forward):
    service.route("vornak.es", "/dashboard/second", html(PROBE + "<p>second</p>", "second"))
    app = dashboard(PROBE + link(0, SECOND))
    app.click(140, 45)
    service.wait_for_beacon(event="load", href=SECOND)
    time.sleep(0.5)

    since = time.monotonic()
    back(app)
    service.wait_for_beacon(event="shown", href=START_URL, after=since, timeout=20)
    time.sleep(1.0)
    # One step, not two: the dashboard is the first page, so two steps would be impossible, but
    # a doubled forward below would show.
    shown = [b for b in service.beacons(event="shown") if b["time"] > since]
    assert {b["href"] for b in shown} == {START_URL}

    since = time.monotonic()
    forward(app)
    service.wait_for_beacon(event="shown", href=SECOND, after=since, timeout=20)


def _wheel(app, button):
    desktop._run(app, ["xdotool", "windowactivate", "--sync", app.window()], check=False)
    desktop._run(app, ["xdotool", "mousemove", "--window", app.window(), "600", "500"])
    desktop._run(app, ["xdotool", "keydown", "ctrl"])
    desktop._run(app, ["xdotool", "click", str(button)])
    desktop._run(app, ["xdotool", "keyup", "ctrl"])


ZOOM = [
    (["ctrl+plus"], 1.1),
    (["ctrl+equal"], 1.1),
    (["ctrl+KP_Add"], 1.1),
    (["ctrl+minus"], 0.9),
    (["ctrl+plus", "ctrl+plus", "ctrl+plus"], 1.5),
    (["ctrl+minus", "ctrl+minus", "ctrl+0"], 1.0),
    (["wheel-up"], 1.1),
    (["wheel-down", "wheel-down"], 0.8),
]


def test_zoom_keys_and_ctrl_wheel_change_the_layout_width_and_reset(dashboard, service):
    app = dashboard(PROBE)
    doc = dashboard_doc(service)
    width = wait_for_state(service, doc, lambda s: s["w"] > 0, "a width")["w"]
    for presses, zoom in ZOOM:
        desktop.press(app, "ctrl+0")
        wait_for_state(service, doc, lambda s: s["w"] == width, "the original width")
        for key in presses:
            if key.startswith("wheel"):
                _wheel(app, 4 if key == "wheel-up" else 5)
                time.sleep(0.2)
            else:
                desktop.press(app, key)
        expected = width / zoom
        wait_for_state(service, doc, lambda s: abs(s["w"] - expected) <= 2,
                       f"the width {expected:.0f} after {presses}")
    # A plain wheel scrolls and does not zoom.
    desktop.press(app, "ctrl+0")
    desktop._run(app, ["xdotool", "click", "5"])
    time.sleep(0.8)
    assert latest_state(service, doc)["w"] == width


def test_print_key_opens_the_print_dialog_which_closes_again(dashboard, service):
    app = dashboard(PROBE)
    desktop.press(app, "ctrl+p")
    dialog = desktop.wait_for_window(app, "^(Print|Imprimir)$")
    desktop._run(app, ["xdotool", "windowactivate", "--sync", dialog], check=False)
    desktop._run(app, ["xdotool", "key", "Escape"])
    desktop.wait_until_gone(app, "^(Print|Imprimir)$")
    from test_navigation import assert_window_stayed
    assert_window_stayed(service, time.monotonic())


FIND_PAGE = PROBE + """
<p id="a">Una manzana al día.</p>
<p id="b">Otra cosa: peras y manzanas.</p>
<p id="c">Nada que ver.</p>
<p id="d">La última MANZANA.</p>
"""


def wait_for_label(bus, app, text, timeout=30.0):
    wait_until(lambda: text in bus.labels(app.pid),
               lambda _: f"a label {text!r}; the window shows {bus.labels(app.pid)}",
               timeout=timeout, interval=0.5)


def test_find_bar_counts_and_walks_the_matches_and_closes(dashboard, service, accessible_bus):
    bus = accessible_bus
    app = dashboard(FIND_PAGE, extra_env=bus.env())
    doc = dashboard_doc(service)
    height = wait_for_state(service, doc, lambda s: s["h"] > 0, "a height")["h"]

    desktop.press(app, "ctrl+f")
    wait_for_state(service, doc, lambda s: s["h"] < height, "a smaller viewport under the bar")
    desktop.type_text(app, "manzana")
    wait_for_label(bus, app, "3 coincidencias")
    # Three matches, case-insensitive: Enter walks them in order and wraps, Shift+Enter goes
    # back.
    wait_for_state(service, doc, lambda s: s["sel"] == "a", "the first match selected")
    for key, element in [("Return", "b"), ("Return", "d"), ("Return", "a"),
                         ("shift+Return", "d"), ("shift+Return", "b")]:
        desktop.press(app, key)
        wait_for_state(service, doc, lambda s: s["sel"] == element,
                       f"the match in #{element} after {key}")
    # The typed text went to the bar, not to the page.
    assert not [b for b in service.beacons(doc=doc, event="key") if b["key"] in "manzana"]

    desktop.press(app, "Escape")
    wait_for_state(service, doc, lambda s: s["h"] == height, "the full viewport again")
    since = time.monotonic()
    desktop.press(app, "x")
    service.wait_for_beacon(doc=doc, event="key", key="x", timeout=10)
    assert all(b["time"] > since for b in service.beacons(doc=doc, event="key", key="x"))

    desktop.press(app, "ctrl+f")
    for key in ["ctrl+a", "BackSpace"]:
        desktop.press(app, key)
    desktop.type_text(app, "pera")
    wait_for_label(bus, app, "1 coincidencia")
    desktop.type_text(app, "z")
    wait_for_label(bus, app, "Sin coincidencias")


@pytest.mark.parametrize("key,page_sees", [
    ("ctrl+b", True),
    ("a", True),
    ("Escape", True),
    ("ctrl+0", False),
    ("alt+Right", False),
    ("ctrl+minus", False),
])
def test_the_page_gets_every_key_the_window_does_not_take(dashboard, service, key, page_sees):
    app = dashboard(PROBE)
    doc = dashboard_doc(service)
    desktop.press(app, key)
    name = key.split("+")[-1]
    expected = {"b": "b", "a": "a", "Escape": "Escape", "0": "0", "Right": "ArrowRight",
                "minus": "-"}[name]
    if page_sees:
        service.wait_for_beacon(doc=doc, event="key", key=expected, timeout=10)
    else:
        time.sleep(2.5)
        assert service.beacons(doc=doc, event="key", key=expected) == []
