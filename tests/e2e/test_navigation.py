"""Top-level navigations: allowed ones stay in the window, refused ones go to the default
handler (web, mail and phone addresses only) while the window stays on its page; frames load
without ever reaching the policy."""

import os
import subprocess
import time

import pytest

from harness.checks import assert_window_stayed
from harness.server import button, center_of, html, link, redirect

QUIET = 2.5  # seconds to wait before concluding that nothing happened


REFUSED = [
    pytest.param(link(0, "https://refused.example/page?x=1"), "https://refused.example/page?x=1",
                 id="https-link"),
    pytest.param(link(0, "https://www.refused.example/a#part"), "https://www.refused.example/a#part",
                 id="https-link-with-fragment"),
    pytest.param(link(0, "http://vornak.es/plain"), "http://vornak.es/plain", id="http-allowed-host"),
    pytest.param(link(0, "https://accounts.google.com./x"), "https://accounts.google.com./x",
                 id="trailing-dot"),
    pytest.param(link(0, "https://evilvornak.es/"), "https://evilvornak.es/", id="suffix-without-dot"),
    pytest.param(link(0, "https://google.com/"), "https://google.com/", id="parent-domain"),
    pytest.param(link(0, "https://vornak.es/go-away"), "https://refused.example/landing",
                 id="redirect"),
    pytest.param(button(0, "location.href='https://refused.example/assigned'"),
                 "https://refused.example/assigned", id="location-assignment"),
    pytest.param('<form method="post" action="https://refused.example/form">'
                 '<input type="hidden" name="a" value="1">' +
                 button(0, "this.form.submit()") + "</form>",
                 "https://refused.example/form", id="form-post"),
    pytest.param(link(0, "mailto:soporte@vornak.es?subject=Hola"), "mailto:soporte@vornak.es?subject=Hola",
                 id="mailto"),
    pytest.param(link(0, "tel:+34900000000"), "tel:+34900000000", id="tel"),
]


@pytest.mark.parametrize("element,handed_over", REFUSED)
def test_refused_targets_go_to_the_default_handler_and_the_window_stays(
        dashboard, service, home, element, handed_over):
    service.route("vornak.es", "/go-away", redirect("https://refused.example/landing"))
    for host in ("refused.example", "www.refused.example", "google.com", "evilvornak.es"):
        for path in ("/page", "/a", "/landing", "/assigned", "/form", "/"):
            service.route(host, path, html("<p>refused</p>"))
    service.route("vornak.es", "/plain", html("<p>plain</p>"), scheme="http")
    app = dashboard(element)
    clicked = time.monotonic()
    app.click(*center_of(0))
    home.recorder.wait_for(handed_over)
    time.sleep(0.5)
    assert home.recorder.entries() == [handed_over]  # exactly once, exactly its href
    assert_window_stayed(service, clicked)


DROPPED = [
    pytest.param(link(0, "file:///etc/hostname"), id="file"),
    pytest.param(link(0, "vornak-test://open?x=1"), id="custom-scheme"),
    pytest.param(link(0, "smb://server/share"), id="smb"),
    pytest.param(button(0, "location.href='vornak-test://assigned'"), id="custom-scheme-location"),
    pytest.param(link(0, "https://vornak.es/to-custom"), id="redirect-to-custom-scheme"),
    pytest.param(link(0, "app://local/index.html"), id="local-origin"),
]


@pytest.mark.parametrize("address,logged", [
    ("file:///etc/hostname", "/etc/hostname"),  # a local file reaches its program as a path
    *((address, address) for address in ("vornak-test://open?x=1", "smb://server/share",
                                         "vornak-test://assigned", "vornak-test://redirected",
                                         "app://local/index.html")),
])
def test_the_default_handler_would_log_each_dropped_address(home, address, logged):
    """What the test below counts on: each address it drops, were it handed over the desktop's
    way, would reach the recorder."""
    subprocess.run(["gio", "open", address], env={**os.environ, **home.env()}, check=True,
                   capture_output=True, timeout=30)
    home.recorder.wait_for(logged)


@pytest.mark.parametrize("element", DROPPED)
def test_other_schemes_are_dropped(dashboard, service, home, element):
    service.route("vornak.es", "/to-custom", redirect("vornak-test://redirected"))
    app = dashboard(element)
    clicked = time.monotonic()
    app.click(*center_of(0))
    time.sleep(QUIET)
    assert home.recorder.entries() == []
    assert_window_stayed(service, clicked)


def no_tel_handler(home):
    """The desktop knows no program for tel: addresses."""
    mimeapps = home.path / ".config" / "mimeapps.list"
    mimeapps.write_text("".join(line + "\n" for line in mimeapps.read_text().splitlines()
                                if not line.startswith("x-scheme-handler/tel=")))
    desktop = home.path / ".local" / "share" / "applications" / "recorder.desktop"
    desktop.write_text(desktop.read_text().replace("x-scheme-handler/tel;", ""))


# A handler whose program cannot start is no failure the application can see here: GIO starts
# every handler through a launcher of its own, which does start. (The Windows opener's tests
# cover a handler that cannot start.)
def test_a_handler_that_fails_is_dropped_and_the_window_stays(dashboard, service, home):
    no_tel_handler(home)
    service.route("refused.example", "/after", html("<p>refused</p>"))
    app = dashboard(link(0, "tel:+34900000000") + link(1, "https://refused.example/after"))
    clicked = time.monotonic()
    app.click(*center_of(0))
    time.sleep(QUIET)
    assert app.process.poll() is None
    assert home.recorder.entries() == []
    assert_window_stayed(service, clicked)
    assert "+34900000000" not in app.stderr()  # dropped without a word
    # The next refused address still reaches the handler.
    app.click(*center_of(1))
    home.recorder.wait_for("https://refused.example/after")


ALLOWED = [
    pytest.param(link(0, "https://app.vornak.es/next"), "https://app.vornak.es/next", id="subdomain"),
    pytest.param(link(0, "https://deep.app.vornak.es/next"), "https://deep.app.vornak.es/next",
                 id="deep-subdomain"),
    pytest.param(link(0, "https://vornak.es/pay"), "https://js.stripe.com/next", id="redirect"),
    pytest.param(button(0, "location.href='https://vornak.app/next'"), "https://vornak.app/next",
                 id="location-assignment"),
]


@pytest.mark.parametrize("element,loaded", ALLOWED)
def test_allowed_targets_load_in_the_window(dashboard, service, home, element, loaded):
    service.route("vornak.es", "/pay", redirect("https://js.stripe.com/next"))
    for host in ("app.vornak.es", "deep.app.vornak.es", "js.stripe.com", "vornak.app"):
        service.route(host, "/next", html("<p>next</p>"))
    app = dashboard(element)
    app.click(*center_of(0))
    beacon = service.wait_for_beacon(event="load", href=loaded)
    assert beacon["top"] is True
    assert home.recorder.entries() == []


def test_frames_load_and_never_reach_the_policy(dashboard, service, home):
    frame_page = ("<p>frame</p><script>setTimeout(() => "
                  "{ location.href = 'https://frames.refused.example/second'; }, 300);</script>")
    service.route("frames.refused.example", "/first", html(frame_page))
    service.route("frames.refused.example", "/second", html("<p>second</p>"))
    service.route("js.stripe.com", "/frame", html("<p>stripe</p>"))
    service.route("frames.refused.example", "/redirecting", redirect("https://www.refused.example/r"))
    service.route("www.refused.example", "/r", html("<p>redirected frame</p>"))
    started = time.monotonic()
    dashboard('<iframe src="https://frames.refused.example/first"></iframe>'
              '<iframe src="https://js.stripe.com/frame"></iframe>'
              '<iframe src="https://frames.refused.example/redirecting"></iframe>'
              '<iframe src="about:blank"></iframe>')
    for href in ("https://frames.refused.example/first", "https://frames.refused.example/second",
                 "https://js.stripe.com/frame", "https://www.refused.example/r"):
        assert service.wait_for_beacon(event="load", href=href)["top"] is False
    time.sleep(1)
    assert home.recorder.entries() == []
    assert_window_stayed(service, started)
