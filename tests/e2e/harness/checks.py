"""Waiting for what the application does, and the checks several test files share."""

import time

from harness import desktop

START_URL = "https://vornak.es/dashboard/"  # the page the `dashboard` fixture opens
DASHBOARD = ("vornak.es", "/dashboard/")  # its host and path, as the stand-in routes them
RETRY_BUTTON = (31, 95, 191)  # the colour of the offline page's "Reintentar" button


def wait_until(condition, what, timeout=30.0, interval=0.05):
    """The first true value of condition(), asked every `interval` seconds; an AssertionError
    naming `what` (a text, or a function of condition()'s last value) once `timeout` seconds
    have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            described = what(value) if callable(what) else what
            raise AssertionError(f"waited {timeout} s for {described}")
        time.sleep(interval)


def poll(condition, timeout, interval=0.1):
    """condition()'s first true value within `timeout` seconds, or its last value: for a wait
    that may rightly end with nothing (a file that must not appear)."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def assert_window_stayed(service, since):
    """The dashboard's document is still the one in the window: it keeps beating after `since`,
    and no other top-level page has loaded."""
    doc = service.beacons(event="load", href=START_URL)[-1]["doc"]
    wait_until(lambda: any(b["time"] > since for b in service.beacons(doc=doc, event="alive")),
               "the dashboard to beat again: the window left it", timeout=15, interval=0.1)
    others = [b["href"] for b in service.beacons(event="load", top=True) if b["doc"] != doc]
    assert others == [], f"the window loaded {others}"


def retry_button(app):
    """The centre of the offline page's "Reintentar" button, or None while it is not on screen."""
    pixels = desktop.screenshot(app).find(RETRY_BUTTON, tolerance=4)
    if len(pixels) <= 500:
        return None
    xs = [x for x, _ in pixels]
    ys = [y for _, y in pixels]
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


def wait_for_retry_button(app, timeout=30.0):
    return wait_until(lambda: retry_button(app), "the offline page with its button",
                      timeout=timeout, interval=0.3)
