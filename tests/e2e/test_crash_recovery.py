"""The page's web process ending: the page reloads once by itself; a second end within a minute
shows the window's own page with "Reintentar"."""

import time

from harness.checks import START_URL, wait_for_retry_button
from harness import desktop


def wait_for_new_load(service, after):
    return service.wait_for_beacon(event="load", href=START_URL, after=after, timeout=30.0)


def test_a_killed_web_process_reloads_the_page_once_then_offers_to_retry(dashboard, service):
    app = dashboard("<p>panel</p>")
    first = service.beacons(event="load", href=START_URL)[-1]["doc"]

    since = time.monotonic()
    desktop.kill_web_processes(app)
    assert wait_for_new_load(service, since)["doc"] != first

    since = time.monotonic()
    desktop.kill_web_processes(app)
    button = wait_for_retry_button(app)
    time.sleep(2.0)
    assert [b for b in service.beacons(event="load") if b["time"] > since] == []
    assert app.process.poll() is None

    since = time.monotonic()
    app.click(*button)
    wait_for_new_load(service, since)
