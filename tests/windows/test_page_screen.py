"""Whose page is on the screen, under Wine against the test-only engine (fake_runtime/), which is
taught what the runtime documents: SourceChanged when the top document's address changes,
before its content loads; ContainsFullScreenElementChanged when the page puts an element in
full screen or takes it out, read with get_ContainsFullScreenElement; AcceleratorKeyPressed
for Esc (always an accelerator key), whose Handled keeps the key from the page. Where the
reference is silent the fake takes the worst case: the engine does nothing of its own on Esc,
and a page may have replaced document.exitFullscreen ("sticky").

A page goes full screen only with the window's own notice above it, naming the top document's
host and how to leave; Esc always leaves. Whenever the top document is not the service's, a
strip of the window's own above the page names its host, and the web view is placed below it.
Both are read from the native windows, as the user sees them."""

import pytest

from harness.build import env_path
from harness.program import START_URL, running_program
from harness.texts import TITLE

LEAVE = "Pulsa Esc para salir de la pantalla completa"
VK_ESCAPE = 0x1B
KEY_DOWN = 0


@pytest.fixture(scope="module")
def page(wine, tmp_path_factory):
    """The executable on START_URL; each test leaves it there, not in full screen."""
    with running_program(wine, tmp_path_factory) as fake:
        yield fake


def layout(wine):
    """{"window": (text, visible, rect), "monitor": rect, "child"/"owned": [(class, text,
    visible, rect)]} of the program's window, read from the system's windows."""
    lines = wine.run(env_path("VORNAK_READ_DIALOG"), "--layout", TITLE).stdout.splitlines()
    found = {"child": [], "owned": []}
    for line in lines:
        kind, class_name, text, visible, rect = line.split("\t")
        placed = (class_name, text, visible == "1", tuple(int(n) for n in rect.split()))
        if kind in found:
            found[kind].append(placed)
        else:
            found[kind] = placed
    assert "window" in found, f"no window titled {TITLE}: {lines}"
    return found


def shown(windows, class_name="Static"):
    return [w for w in windows if w[0] == class_name and w[2]]


def last_bounds(fake):
    record = fake.calls("ICoreWebView2Controller.put_Bounds")[-1]
    return (record["left"], record["top"], record["right"], record["bottom"]), \
        (record["client_width"], record["client_height"])


def go(page, uri):
    records = page.send("navigate", uri)
    assert [r for r in records if r["name"] == "ICoreWebView2.NavigationCompleted"
            and r["success"] and r["source"] == uri], f"{uri} did not load: {records}"


@pytest.mark.parametrize("top, host", [
    ("https://checkout.stripe.com/c/pay/cs_test_a1", "checkout.stripe.com"),
    ("https://accounts.google.com/o/oauth2/v2/auth?client_id=1", "accounts.google.com"),
    ("https://sis.redsys.es/sis/realizarPago", "sis.redsys.es"),
    (START_URL + "pedidos", None),
    ("https://app.vornak.app/facturas", None),
], ids=["stripe", "google-sign-in", "redsys", "service", "service-app-domain"])
def test_a_top_page_not_the_services_shows_its_host_above_the_page(wine, page, top, host):
    try:
        go(page, top)
        now = layout(wine)
        assert now["window"][1] == TITLE, "the title stays the application's"
        strips = shown(now["child"])
        bounds, client = last_bounds(page)
        if host is None:
            assert strips == []
            assert bounds == (0, 0, *client)
            return
        (strip,) = strips
        assert strip[1].strip() == host
        left, strip_top, right, strip_bottom = strip[3]
        height = strip_bottom - strip_top
        assert height > 0 and right - left == client[0]
        # The page is below the strip, never under it.
        assert bounds == (0, height, *client)
    finally:
        go(page, START_URL)
    after = layout(wine)
    assert shown(after["child"]) == []
    bounds, client = last_bounds(page)
    assert bounds == (0, 0, *client)


@pytest.mark.parametrize("failed, host", [
    (START_URL + "pedidos", None),
    ("https://checkout.stripe.com/c/pay/cs_test_a1", "checkout.stripe.com"),
], ids=["service", "partner"])
def test_the_windows_own_page_about_a_failed_load_is_named_by_the_address_that_failed(
        wine, page, failed, host):
    """The page has no address of its own (about:blank): the strip names the host that failed,
    as on Linux, where the page has that address."""
    def own_pages():
        return [r for r in page.records() if r["name"] == "ICoreWebView2.NavigationCompleted"
                and r["success"] and r["source"] == "about:blank"]

    before = len(own_pages())
    page.send("load_failure", "12")  # the server does not answer
    try:
        records = page.send("navigate", failed)
        assert [r for r in records if r["name"] == "engine.LoadFailed"], records
        page.wait_until(lambda: len(own_pages()) > before, what="the window's own page")
        strips = shown(layout(wine)["child"])
        assert [s[1].strip() for s in strips] == ([host] if host else [])
    finally:
        page.send("load_failure", "0")
        go(page, START_URL)


@pytest.mark.parametrize("top, who, leave_by", [
    (START_URL, "vornak.es", "escape"),
    (START_URL, "vornak.es", "escape-page-ignores"),
    (START_URL, "vornak.es", "page"),
    ("https://checkout.stripe.com/c/pay/cs_test_a1", "checkout.stripe.com", "escape-page-ignores"),
], ids=["service-esc", "service-esc-page-ignores-it", "service-page-leaves",
        "partner-esc-page-ignores-it"])
def test_full_screen_shows_the_windows_notice_and_esc_always_leaves(wine, page, top, who,
                                                                    leave_by):
    if top != START_URL:
        go(page, top)
    try:
        normal = layout(wine)
        before = normal["window"]
        assert before[3] != normal["monitor"][3]

        page.send("fullscreen", "1", *(["sticky"] if leave_by == "escape-page-ignores" else []))
        full = layout(wine)
        assert full["window"][3] == full["monitor"][3], "the window covers its monitor"
        (notice,) = shown(full["owned"])
        assert notice[1] == f"{who} ocupa toda la pantalla. {LEAVE}"
        left, top_edge, right, bottom = notice[3]
        monitor = full["monitor"][3]
        assert monitor[0] <= left < right <= monitor[2]
        assert monitor[1] <= top_edge < bottom <= (monitor[1] + monitor[3]) // 2

        if leave_by == "page":
            page.send("fullscreen", "0")
        else:
            start = len(page.records())
            records = page.send("key", "escape")
            keys = [r for r in records
                    if r["name"] == "ICoreWebView2Controller.AcceleratorKeyPressed"]
            down = [k for k in keys if k["key_event_kind"] == KEY_DOWN]
            assert down and down[0]["virtual_key"] == VK_ESCAPE
            assert down[0]["handled"] and not down[0]["page_received"], \
                "the page must never see the Esc that leaves full screen"
            # The page is asked to leave too.
            assert [c for c in page.calls("ICoreWebView2.ExecuteScript")
                    if "exitFullscreen" in c["script"]]
            if leave_by == "escape":
                page.wait_until(lambda: [r for r in page.records()[start:] if r["name"] ==
                                         "ICoreWebView2.ContainsFullScreenElementChanged"
                                         and not r["contains"]],
                                what="the page leaving full screen")
        after = layout(wine)
        assert after["window"][3] == before[3], "the window is back where it was"
        assert after["window"][3] != after["monitor"][3]
        assert shown(after["owned"]) == []
    finally:
        page.send("fullscreen", "0")
        if top != START_URL:
            go(page, START_URL)


def test_esc_outside_full_screen_is_the_pages(page):
    records = page.send("key", "escape")
    keys = [r for r in records if r["name"] == "ICoreWebView2Controller.AcceleratorKeyPressed"]
    assert len(keys) == 2
    assert all(k["page_received"] and not k["handled"] for k in keys)
