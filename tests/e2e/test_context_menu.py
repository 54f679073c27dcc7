"""The page's context menu, opened with a real right click and read through the accessibility
bus: no item that would open a new window (the window opens none), and on a link to a web
address an item that hands the link to the default browser."""

import subprocess
import time

import pytest

from harness.checks import assert_window_stayed, wait_until
from harness.server import center_of, grid_position, link
from harness.texts import text

OPEN_IN_BROWSER = text("kOpenInBrowser")
OUTSIDE = "https://outside.example/informe?id=7"
IMAGE = ("data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='240' "
         "height='50'><rect width='240' height='50' fill='%23c00'/></svg>")


def image(index):
    x, y = grid_position(index)
    return (f'<img id="t{index}" class="target" style="left:{x}px;top:{y}px" '
            f'src="{IMAGE}">')


def open_menu(app, bus, index):
    """Right-clicks target `index` and waits for the menu: the names of its items."""
    app.click(*center_of(index), button=3)
    return wait_until(lambda: [w["name"] for w in bus.widgets(app.pid)
                               if w["role"] == "menu item"], "the context menu")


@pytest.mark.parametrize("body,offers_browser", [
    (link(0, OUTSIDE), True),
    (link(0, "http://vornak.es/dashboard/plain"), True),
    (link(0, "mailto:soporte@vornak.es"), False),
    (image(0), False),
])
def test_the_menu_has_no_new_window_item(dashboard, accessible_bus, body, offers_browser):
    app = dashboard(body, extra_env=accessible_bus.env())
    items = open_menu(app, accessible_bus, 0)
    assert not [i for i in items if "window" in i.lower() or "ventana" in i.lower()], items
    assert items.count(OPEN_IN_BROWSER) == (1 if offers_browser else 0), items
    if offers_browser:
        # The engine's own items for a link stay, copying its address among them.
        assert "Copy Link Location" in items, items


def test_open_in_browser_hands_the_link_to_the_default_browser_once(dashboard, accessible_bus,
                                                                    service, home):
    app = dashboard(link(0, OUTSIDE), extra_env=accessible_bus.env())
    items = open_menu(app, accessible_bus, 0)
    # Down to the item, then Return, as a keyboard user picks it.
    down = ["Down"] * (items.index(OPEN_IN_BROWSER) + 1)
    subprocess.run(["xdotool", "key", *down, "Return"], env=app.env, check=True)
    home.recorder.wait_for(OUTSIDE)
    assert_window_stayed(service, time.monotonic())
    assert home.recorder.entries() == [OUTSIDE]
