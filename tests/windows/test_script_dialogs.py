"""A page's alert, confirm and prompt under Wine against the test-only engine (fake_runtime/),
which is taught what the runtime documents: with its default script dialogs on it shows them
itself and raises nothing; with them off it raises ScriptDialogOpening, the page waits until
the handlers return or their deferral completes, and Accept() makes confirm true and prompt
return ResultText (without it: false and null).

The window shows its own dialog, titled with the asking page's origin, to the service anywhere
and to a partner as the top document; everyone else gets none (confirm false, prompt null)."""

import re
import time

import pytest

from conftest import START_URL, read_dialog, running_program

ALERT, CONFIRM, PROMPT = 0, 1, 2
SERVICE_FRAME = "https://app.vornak.es/widgets/notas"
PARTNER_PAGE = "https://js.stripe.com/pay"


@pytest.fixture(scope="module")
def page(wine, tmp_path_factory):
    """The executable on START_URL; each test leaves it there."""
    with running_program(wine, tmp_path_factory) as fake:
        yield fake


def answered(fake, uri, count):
    """The outcome of the `count`-th dialog `uri` asked for, once the page has its answer."""
    def nth_answer():
        asked = [r for r in fake.events("ICoreWebView2.ScriptDialogOpening") if r["uri"] == uri]
        return asked[count - 1] if len(asked) >= count else None
    # One reading of the records both counts the answers and picks the one asked for.
    return fake.wait_until(nth_answer, what=f"the page's answer to the dialog of {uri}")


def asked_so_far(fake, uri):
    return len([r for r in fake.events("ICoreWebView2.ScriptDialogOpening") if r["uri"] == uri])


def windows_titled(wine, title):
    return wine.xdotool("search", "--name", f"^{re.escape(title)}$").stdout.split()


def test_the_engine_shows_no_dialog_of_its_own(page):
    settings = [r["value"] for r in page.calls(
        "ICoreWebView2Settings.put_AreDefaultScriptDialogsEnabled")]
    assert settings and settings[-1] is False


@pytest.mark.parametrize("top, uri, kind, returns", [
    # A partner is trusted as the top document only.
    (None, "https://js.stripe.com/v3/elements", CONFIRM, False),
    (None, "https://js.stripe.com/v3/elements", PROMPT, None),
    # Anyone else, anywhere.
    (None, "https://ads.example/banner.html", ALERT, None),
    (None, "https://ads.example/banner.html", CONFIRM, False),
    (None, "https://ads.example/banner.html", PROMPT, None),
    (PARTNER_PAGE, "https://ads.example/in-checkout", CONFIRM, False),
    (None, "data:text/html,<script>prompt(1)</script>", PROMPT, None),
], ids=["partner-frame-confirm", "partner-frame-prompt", "untrusted-frame-alert",
        "untrusted-frame-confirm", "untrusted-frame-prompt", "untrusted-frame-in-partner",
        "opaque-origin"])
def test_a_refused_askers_dialog_shows_nothing_and_is_not_accepted(wine, page, top, uri, kind,
                                                                   returns):
    if top is not None:
        page.send("navigate", top)
    try:
        count = asked_so_far(page, uri) + 1
        records = page.send("dialog", {ALERT: "alert", CONFIRM: "confirm", PROMPT: "prompt"}[kind],
                            uri, "¿Confirmas el pago?", "1234")
        assert not [r for r in records if r["name"] == "engine.ScriptDialog"], \
            "the engine showed its own dialog"
        event = answered(page, uri, count)
        assert event["heard"] and event["dialog_kind"] == kind
        assert event["accepted"] is False and event["returns"] == returns
        time.sleep(0.5)  # time for a dialog that would follow
        assert windows_titled(wine, "https://js.stripe.com") == []
        assert windows_titled(wine, "https://ads.example") == []
    finally:
        if top is not None:
            page.send("navigate", START_URL)


def type_into(wine, window, text):
    wine.xdotool("key", "--window", window, *text)


@pytest.mark.parametrize("top, uri, kind, default, keys, typed, returns", [
    (None, START_URL + "pedidos", ALERT, "", "Return", None, None),
    (None, START_URL, CONFIRM, "", "Return", None, True),  # "Aceptar" is the default
    (None, START_URL, CONFIRM, "", "Escape", None, False),
    (None, SERVICE_FRAME, CONFIRM, "", "Return", None, True),  # the service in a frame
    (None, START_URL, PROMPT, "Ana", "Return", None, "Ana"),
    (None, START_URL, PROMPT, "Ana", "Return", "luisa", "luisa"),
    (None, START_URL, PROMPT, "Ana", "Escape", None, None),
    (None, SERVICE_FRAME, PROMPT, "", "Return", None, ""),
    (PARTNER_PAGE, PARTNER_PAGE, CONFIRM, "", "Return", None, True),
    (PARTNER_PAGE, PARTNER_PAGE, PROMPT, "", "Escape", None, None),
], ids=["service-alert", "service-confirm-accept", "service-confirm-cancel",
        "service-frame-confirm", "prompt-default", "prompt-typed", "prompt-cancel",
        "service-frame-prompt-empty", "partner-top-confirm", "partner-top-prompt-cancel"])
def test_a_trusted_askers_dialog_is_the_windows_own_and_its_answer_reaches_the_page(
        wine, page, top, uri, kind, default, keys, typed, returns):
    origin = re.match(r"https://[^/]+", uri).group(0)
    message = "Hay cambios sin guardar en el pedido 17."
    if top is not None:
        page.send("navigate", top)
    try:
        count = asked_so_far(page, uri) + 1
        records = page.send("dialog", {ALERT: "alert", CONFIRM: "confirm", PROMPT: "prompt"}[kind],
                            uri, message, default)
        assert not [r for r in records if r["name"] == "engine.ScriptDialog"]
        # The page waits for the user: nothing is decided before the dialog is answered.
        assert asked_so_far(page, uri) == count - 1
        window = wine.wait_window(f"^{re.escape(origin)}$")
        controls = read_dialog(wine, origin)
        texts = [text for _, text in controls]
        assert any(message in t for t in texts), controls
        if kind == PROMPT:
            assert ("Edit", default) in controls, controls
        if typed is not None:
            type_into(wine, window, typed)
        wine.key(window, keys)
        event = answered(page, uri, count)
        assert event["heard"] and event["dialog_kind"] == kind
        assert event["returns"] == returns
        if kind != ALERT:
            assert event["accepted"] is (returns is not False and returns is not None)
        assert not [c for c in page.calls("ICoreWebView2ScriptDialogOpeningEventArgs.Accept")
                    if c["late"]]
        deadline = time.monotonic() + 20
        while windows_titled(wine, origin):
            assert time.monotonic() < deadline, "the dialog stayed"
            time.sleep(0.25)
    finally:
        if top is not None:
            page.send("navigate", START_URL)
