"""The opener's link-click handling: clicks on links that ask for a new window have no effect
at all; other clicks are left to the page and the navigation policy.

The page's own click listener on window runs after the opener's (which is installed at
document start), so it sees whether the opener took the click over (defaultPrevented). A
second listener sees every request the page bridge sends: whether the opener's page script
sent its open-URL command is its own decision, observed apart from the permission table that
refuses the command to every remote page.

Alt and Meta clicks, and clicks of another button, are dispatched by the page (a button there
fires them at the link): openbox keeps Alt+click for moving windows, and a real middle click
fires no click event at all (the page sees it pressed, which shows that it arrived)."""

import time

import pytest

from harness.checks import assert_window_stayed
from harness.server import button, center_of, link

# Reports each press of a pointer button and each click event on window (after the opener's
# listener, so it sees defaultPrevented), and every request the page bridge sends.
SPY = ("<script>window.addEventListener('mousedown', (e) => "
       "beacon('press', {button: e.button, on: e.target.id}));"
       "window.addEventListener('click', (e) => "
       "beacon('click', {prevented: e.defaultPrevented, on: e.target.id}));"
       "document.addEventListener('shell-bridge:request', (e) => {"
       "  const request = JSON.parse(e.detail);"
       "  beacon('command', {operation: request.operation, args: request.args});"
       "});</script>")
QUIET = 2.5

REFUSED = "https://refused.example/x"


def clicks(service):
    return [b["prevented"] for b in service.beacons(event="click", on="t0")]


def commands(service):
    return [(b["operation"], b["args"]) for b in service.beacons(event="command")]


def open_url(address):
    return [("opener:open-url", {"url": address})]


def real(modifiers=(), button_number=1):
    """A real click on the link t0; the page sees it pressed with the DOM's button number."""
    def click(app):
        app.click(*center_of(0), button=button_number, modifiers=modifiers)
    dom_button = {1: 0, 2: 1, 3: 2}[button_number]
    return "", click, {"event": "press", "on": "t0", "button": dom_button}


def dispatched(init):
    """A button (t1) that fires a click with `init` (a JavaScript object) at the link t0."""
    element = button(1, "document.getElementById('t0').dispatchEvent(new MouseEvent('click', "
                        f"Object.assign({{bubbles: true, cancelable: true}}, {init})))")
    return element, lambda app: app.click(*center_of(1)), {"event": "click", "on": "t0"}


# Clicks on links that ask for a new window (target=_blank, Ctrl or Shift held) are taken over
# by the opener, which sends the address to the opener's command; nothing else is.
CASES = [
    # link t0, how it is clicked, the click events the page sees (defaultPrevented of each),
    # the commands the opener sends, what reaches the default handler
    pytest.param(link(0, REFUSED, target="_blank"), real(), [True], open_url(REFUSED), [],
                 id="blank-https"),
    pytest.param(link(0, "https://app.vornak.es/x", target="_blank"), real(), [True],
                 open_url("https://app.vornak.es/x"), [], id="blank-allowed-host"),
    pytest.param(link(0, "mailto:a@vornak.es", target="_blank"), real(), [True],
                 open_url("mailto:a@vornak.es"), [], id="blank-mailto"),
    pytest.param(link(0, "http://refused.example/x", target="_blank"), real(), [True],
                 open_url("http://refused.example/x"), [], id="blank-http"),
    pytest.param(link(0, REFUSED), real(("ctrl",)), [True], open_url(REFUSED), [], id="ctrl"),
    pytest.param(link(0, REFUSED), real(("shift",)), [True], open_url(REFUSED), [], id="shift"),
    pytest.param(link(0, "vornak-test://x", target="_blank"), real(), [False], [], [],
                 id="blank-custom-scheme"),
    pytest.param(link(0, REFUSED, target="_blank", extra='onclick="event.preventDefault()"'),
                 real(), [True], [], [], id="already-prevented"),
    # Only the main button makes a click event, so the link-click handling never sees another.
    # The engine follows a plain link on a middle click in the same view; that navigation goes
    # through the policy, which hands the refused address to the default browser once.
    pytest.param(link(0, REFUSED), real(button_number=2), [], [], [REFUSED], id="middle-button"),
    # Alt and Meta clicks, and clicks of another button, are dispatched by the page: openbox
    # keeps Alt+click for moving windows.
    pytest.param(link(0, REFUSED, target="_blank"), dispatched("{}"), [True], open_url(REFUSED), [],
                 id="dispatched-main-button"),  # the dispatching itself works
    pytest.param(link(0, REFUSED, target="_blank"), dispatched("{ctrlKey: true}"), [True],
                 open_url(REFUSED), [], id="dispatched-ctrl"),
    pytest.param(link(0, REFUSED, target="_blank"), dispatched("{altKey: true}"), [False], [], [],
                 id="dispatched-alt"),
    pytest.param(link(0, REFUSED, target="_blank"), dispatched("{metaKey: true}"), [False], [], [],
                 id="dispatched-meta"),
    pytest.param(link(0, REFUSED, target="_blank"), dispatched("{button: 1}"), [False], [], [],
                 id="dispatched-middle-button"),
    pytest.param(link(0, REFUSED, target="_blank"), dispatched("{button: 2}"), [False], [], [],
                 id="dispatched-right-button"),
]


@pytest.mark.parametrize("element,how,seen,sent,handed_over", CASES)
def test_clicks_that_ask_for_a_new_window_have_no_effect(
        dashboard, service, home, element, how, seen, sent, handed_over):
    extra, click, reached = how
    app = dashboard(element + extra + SPY)
    clicked = time.monotonic()
    click(app)
    service.wait_for_beacon(**reached)  # the click reached the page
    for address in handed_over:
        home.recorder.wait_for(address)
    time.sleep(QUIET)
    assert clicks(service) == seen
    assert commands(service) == sent
    assert home.recorder.entries() == handed_over
    assert len(app.windows()) == 1
    assert_window_stayed(service, clicked)


def test_a_plain_click_is_left_to_the_navigation_policy(dashboard, service, home):
    app = dashboard(link(0, REFUSED) + SPY)
    app.click(*center_of(0))
    home.recorder.wait_for(REFUSED)
    assert clicks(service) == [False]
    assert commands(service) == []


def test_window_open_opens_nothing(dashboard, service, home):
    app = dashboard('<button id="t0" class="target" style="left:20px;top:20px" '
                    'onclick="beacon(\'opened\', {got: String(window.open(\'https://app.vornak.es/x\'))})">'
                    "t0</button>")
    clicked = time.monotonic()
    app.click(*center_of(0))
    assert service.wait_for_beacon(event="opened")["got"] == "null"
    time.sleep(1)
    assert len(app.windows()) == 1
    assert home.recorder.entries() == []
    assert_window_stayed(service, clicked)
