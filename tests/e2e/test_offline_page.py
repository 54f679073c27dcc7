"""The window's own page when the dashboard cannot load: shown in place of the failed page,
"Reintentar" loads the failed address, the page reloads by itself when the network comes back,
and a refused address never gets it."""

import subprocess
import time

import pytest

from harness.checks import DASHBOARD, START_URL, wait_for_retry_button
from harness.server import html, link

QUIET = 3.0


def start_while_down(service, launch):
    service.route(*DASHBOARD, html("<p>panel</p>", "dashboard"))
    service.set_down(True)
    app = launch()
    app.window()
    return app, wait_for_retry_button(app)


def assert_no_dashboard_load(service, seconds=QUIET):
    time.sleep(seconds)
    assert service.beacons(event="load", href=START_URL) == []


def test_an_unreachable_service_shows_the_offline_page_and_retry_loads_the_dashboard(
        service, launch):
    app, button = start_while_down(service, launch)
    service.set_down(False)
    # Nothing reloads by itself while the network does not change.
    assert_no_dashboard_load(service)
    app.click(*button)
    service.wait_for_beacon(event="load", href=START_URL, timeout=20)


@pytest.fixture
def default_route():
    """Adds a default route in the test's network namespace on demand (GLib's network monitor
    counts the network as available once there is one), and removes it afterwards."""
    added = []

    def add():
        subprocess.run(["ip", "route", "add", "default", "dev", "lo"], check=True)
        added.append(True)

    yield add
    if added:
        subprocess.run(["ip", "route", "del", "default", "dev", "lo"], check=False)


def test_the_network_coming_back_reloads_the_failed_address_without_a_click(
        service, launch, default_route):
    app, _ = start_while_down(service, launch)
    service.set_down(False)
    assert_no_dashboard_load(service, 1.5)
    default_route()
    service.wait_for_beacon(event="load", href=START_URL, timeout=20)


def test_an_untrusted_certificate_on_an_allowed_host_shows_the_offline_page(dashboard, service):
    app = dashboard(link(0, "https://untrusted.vornak.es/panel"))
    app.click(140, 45)
    wait_for_retry_button(app)
    # The dashboard is gone, replaced by the window's own page.
    shown = time.monotonic()
    time.sleep(1.5)
    assert [b for b in service.beacons(event="alive") if b["time"] > shown + 0.5] == []


def test_a_refused_address_that_fails_to_load_never_gets_the_offline_page(dashboard, service,
                                                                           home):
    # No name server in the test's network: the host does not resolve, and the policy refuses it.
    app = dashboard(link(0, "https://unresolvable.example/x"))
    since = time.monotonic()
    app.click(140, 45)
    home.recorder.wait_for("https://unresolvable.example/x")
    from test_navigation import assert_window_stayed
    time.sleep(QUIET)
    assert_window_stayed(service, since + QUIET)
