"""The opener's link-click handling: clicks on links that ask for a new window have no effect
at all; other clicks are left to the page and the navigation policy.

The page's own click listener on window runs after the opener's (which is installed at
document start), so it sees whether the opener took the click over (defaultPrevented). A
second listener sees every request the page bridge sends: whether the opener's page script
sent its open-URL command is its own decision, observed apart from the permission table that
refuses the command to every remote page.

Alt and Meta clicks, and clicks of another button, are dispatched by the page (a button there
fires them at the link): openbox keeps Alt+click for moving windows, and a real middle click
fires no click event at all."""

import time

import pytest

from harness.server import button, center_of, link

SPY = ("<script>window.addEventListener('click', (e) => "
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


def dispatched(init):
    """A button (t1) that fires a click with `init` (a JavaScript object) at the link t0."""
    return button(1, "document.getElementById('t0').dispatchEvent(new MouseEvent('click', "
                     f"Object.assign({{bubbles: true, cancelable: true}}, {init})))")


CASES = [
    # element, modifiers, mouse button, whether the opener takes the click over, what it sends
    pytest.param(link(0, REFUSED, target="_blank"), (), 1, True, open_url(REFUSED),
                 id="blank-https"),
    pytest.param(link(0, "https://app.vornak.es/x", target="_blank"), (), 1, True,
                 open_url("https://app.vornak.es/x"), id="blank-allowed-host"),
    pytest.param(link(0, "mailto:a@vornak.es", target="_blank"), (), 1, True,
                 open_url("mailto:a@vornak.es"), id="blank-mailto"),
    pytest.param(link(0, "http://refused.example/x", target="_blank"), (), 1, True,
                 open_url("http://refused.example/x"), id="blank-http"),
    pytest.param(link(0, REFUSED), ("ctrl",), 1, True, open_url(REFUSED), id="ctrl"),
    pytest.param(link(0, REFUSED), ("shift",), 1, True, open_url(REFUSED), id="shift"),
    pytest.param(link(0, "vornak-test://x", target="_blank"), (), 1, False, [],
                 id="blank-custom-scheme"),
    pytest.param(link(0, REFUSED, target="_blank", extra='onclick="event.preventDefault()"'), (), 1,
                 True, [], id="already-prevented"),
]


@pytest.mark.parametrize("element,modifiers,button_number,taken_over,sent", CASES)
def test_clicks_that_ask_for_a_new_window_have_no_effect(
        dashboard, service, home, element, modifiers, button_number, taken_over, sent):
    from test_navigation import assert_window_stayed
    app = dashboard(element + SPY)
    clicked = time.monotonic()
    app.click(*center_of(0), button=button_number, modifiers=modifiers)
    service.wait_for_beacon(event="click", on="t0")
    time.sleep(QUIET)
    assert clicks(service) == [taken_over]
    assert commands(service) == sent
    assert home.recorder.entries() == []
    assert len(app.windows()) == 1
    assert_window_stayed(service, clicked)


@pytest.mark.parametrize("init,sent", [
    pytest.param("{}", open_url(REFUSED), id="main-button"),  # the fixture itself works
    pytest.param("{ctrlKey: true}", open_url(REFUSED), id="ctrl"),
    pytest.param("{altKey: true}", [], id="alt"),
    pytest.param("{metaKey: true}", [], id="meta"),
    pytest.param("{button: 1}", [], id="middle-button"),
    pytest.param("{button: 2}", [], id="right-button"),
])
def test_the_script_leaves_alt_meta_and_other_buttons_alone(dashboard, service, init, sent):
    app = dashboard(link(0, REFUSED, target="_blank") + dispatched(init) + SPY)
    app.click(*center_of(1))
    service.wait_for_beacon(event="click", on="t0")
    time.sleep(QUIET)
    assert clicks(service) == [sent != []]
    assert commands(service) == sent
    assert len(app.windows()) == 1


def test_another_button_is_left_alone(dashboard, service, home):
    from test_navigation import assert_window_stayed
    app = dashboard(link(0, REFUSED) + SPY)
    clicked = time.monotonic()
    app.click(*center_of(0), button=2)
    time.sleep(QUIET)
    # Only the main button makes a click event, so the link-click handling never sees it. What
    # the engine does with a middle click is left to it: no second window in any case, and a
    # navigation it starts goes through the policy (a refused address to the default handler).
    assert clicks(service) == []
    assert commands(service) == []
    assert home.recorder.entries() in ([], [REFUSED])
    assert len(app.windows()) == 1
    assert_window_stayed(service, clicked)


def test_a_plain_click_is_left_to_the_navigation_policy(dashboard, service, home):
    app = dashboard(link(0, REFUSED) + SPY)
    app.click(*center_of(0))
    home.recorder.wait_for(REFUSED)
    assert clicks(service) == [False]
    assert commands(service) == []


def test_window_open_opens_nothing(dashboard, service, home):
    from test_navigation import assert_window_stayed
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
