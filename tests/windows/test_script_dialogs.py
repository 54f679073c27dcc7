"""A page's alert, confirm and prompt under Wine against the test-only engine (fake_runtime/),
which is taught what the runtime documents: with its default script dialogs on it shows them
itself and raises nothing; with them off it raises ScriptDialogOpening, whose Uri is "the URI
of the page that requested the dialog box", the page waits until the handlers return or their
deferral completes, and Accept() makes confirm true and prompt return ResultText (without it:
false and null); a frame's messages come by the frame's own WebMessageReceived. Every test runs
twice: against that engine, and against one that gives the top document's address as the Uri of
a frame's dialog, which the reference does not rule out.

The engine runs no script, so each test does in the asking document what the window's document
script does there: it posts a note (the script's secret, a mark, top or frame, the document's
origin) through the document's own channel, then asks with the mark before its message. The
window shows its own dialog, titled with the noted origin, when the note carries the secret,
came by the asking document's channel and names the service anywhere or a partner as the top
document; otherwise none (confirm false, prompt null)."""

import re
import secrets
import time

import pytest

from harness.program import START_URL, read_dialog, running_program

ALERT, CONFIRM, PROMPT = 0, 1, 2
KINDS = {ALERT: "alert", CONFIRM: "confirm", PROMPT: "prompt"}
PARTNER_PAGE = "https://js.stripe.com/pay"

# The asking document: (top or frame, its address, its origin as the document script reads it).
SERVICE_TOP = ("top", START_URL, "https://vornak.es")
PARTNER_TOP = ("top", PARTNER_PAGE, "https://js.stripe.com")
SERVICE_FRAME = ("frame", "https://app.vornak.es/widgets/notas", "https://app.vornak.es")
PARTNER_FRAME = ("frame", "https://js.stripe.com/v3/elements", "https://js.stripe.com")
STRANGER_FRAME = ("frame", "https://ads.example/banner.html", "https://ads.example")
# Served from the dashboard's own host, but sandboxed: its origin is opaque.
SANDBOXED_FRAME = ("frame", "https://vornak.es/widgets/incrustado", "null")
# Written by the document that made them, whose origin they have.
BLANK_FRAME = ("frame", "about:blank", "https://vornak.es")
SRCDOC_FRAME = ("frame", "about:srcdoc", "https://vornak.es")
PARTNERS_BLANK_FRAME = ("frame", "about:blank", "https://js.stripe.com")


@pytest.fixture(scope="module", params=["documented-uri", "top-document-uri"])
def page(request, wine, tmp_path_factory):
    """The executable on START_URL; each test leaves it there."""
    extra = {"VORNAK_FAKE_WEBVIEW2_DIALOG_URI": "top"} if request.param == "top-document-uri" else {}
    with running_program(wine, tmp_path_factory, extra) as fake:
        yield fake


def document_secret(fake):
    """The secret in the window's document script, as the script knows it."""
    scripts = [c["script"] for c in fake.calls(
        "ICoreWebView2.AddScriptToExecuteOnDocumentCreated")]
    found = [m.group(1) for s in scripts if (m := re.search(r'const secret = "([0-9a-f]{32} )"', s))]
    assert len(found) == 1, "no document script with a secret"
    return found[0]


class Asker:
    """A document of the page asking for a dialog, in the window's top document or in a new
    frame of its own; `top` is the address of the page it is in."""

    def __init__(self, fake, where, address, origin, top=START_URL):
        self.fake, self.where, self.address, self.origin, self.top = \
            fake, where, address, origin, top
        if top != START_URL:
            fake.send("navigate", top)
        self.frame, self.note, self.marked = None, None, None
        if where == "frame":
            records = fake.send("frame", "incrustado")
            self.frame = next(r["frame"] for r in records
                              if r["name"] == "ICoreWebView2_4.FrameCreated")

    def post(self, text):
        if self.frame is None:
            records = self.fake.send("message", self.address, text)
        else:
            records = self.fake.send("frame_message", self.frame, self.address, text)
        # A note is no page request: nothing goes back to any page, least of all its secret.
        assert not [r for r in records if ".PostWebMessage" in r["name"]], records

    def ask(self, kind, message, default, note):
        """What the document script does for one call: the note (`note`: "secret", "forged"
        with a secret of the page's own, or None), then the engine's function with the mark
        before the message. Returns the message as the engine has it."""
        mark = secrets.token_hex(16) + ".1"
        if note is not None:
            secret = document_secret(self.fake) if note == "secret" else secrets.token_hex(16) + " "
            self.post(f"{secret}{mark} {self.where} {self.origin}")
        self.marked = f"{mark} {message}"
        self.note = note
        if self.frame is None:
            records = self.fake.send("dialog", KINDS[kind], self.address, self.marked, default)
        else:
            records = self.fake.send("frame_dialog", self.frame, KINDS[kind], self.address,
                                     self.marked, default)
        assert not [r for r in records if r["name"] == "engine.ScriptDialog"], \
            "the engine showed its own dialog"
        return self.marked

    def done(self):
        """The engine's function has returned: the script ends its note; the frame goes."""
        if self.note == "secret":
            self.post(f"{document_secret(self.fake)}{self.marked.split(' ', 1)[0]} end")
        if self.frame is not None:
            self.fake.send("frame_destroyed", self.frame)
        if self.top != START_URL:
            self.fake.send("navigate", START_URL)


def answered(fake, marked):
    """The outcome of the dialog asked for with `marked`, once the page has its answer."""
    def answer():
        return next((r for r in fake.events("ICoreWebView2.ScriptDialogOpening")
                     if r["message"] == marked), None)
    return fake.wait_until(answer, what=f"the page's answer to {marked!r}")


def windows_titled(wine, title):
    return wine.xdotool("search", "--name", f"^{re.escape(title)}$").stdout.split()


def test_the_engine_shows_no_dialog_of_its_own(page):
    settings = [r["value"] for r in page.calls(
        "ICoreWebView2Settings.put_AreDefaultScriptDialogsEnabled")]
    assert settings and settings[-1] is False


@pytest.mark.parametrize("asker, top, note, kind, returns", [
    (STRANGER_FRAME, START_URL, "secret", ALERT, None),
    (STRANGER_FRAME, START_URL, "secret", CONFIRM, False),
    (STRANGER_FRAME, START_URL, "secret", PROMPT, None),
    (PARTNER_FRAME, START_URL, "secret", PROMPT, None),
    (SANDBOXED_FRAME, START_URL, "secret", CONFIRM, False),
    (PARTNERS_BLANK_FRAME, PARTNER_PAGE, "secret", CONFIRM, False),
    (STRANGER_FRAME, PARTNER_PAGE, "secret", PROMPT, None),
    # A frame that writes its own note in the service's name, without the secret.
    (("frame", STRANGER_FRAME[1], "https://vornak.es"), START_URL, "forged", PROMPT, None),
    (("top", START_URL, "https://vornak.es"), START_URL, "forged", CONFIRM, False),
    # No note: a document the script did not reach.
    (SERVICE_TOP, START_URL, None, CONFIRM, False),
    (SERVICE_FRAME, START_URL, None, PROMPT, None),
    (BLANK_FRAME, START_URL, None, ALERT, None),
], ids=["stranger-frame-alert", "stranger-frame-confirm", "stranger-frame-prompt",
        "partner-frame", "sandboxed-frame-on-service-host", "blank-frame-of-partner-top",
        "stranger-frame-in-partner-top", "frame-forges-service-note", "forged-top-note",
        "no-note-service-top", "no-note-service-frame", "no-note-blank-frame"])
def test_a_refused_askers_dialog_shows_nothing_and_is_not_accepted(wine, page, asker, top, note,
                                                                   kind, returns):
    document = Asker(page, *asker, top=top)
    try:
        marked = document.ask(kind, "¿Confirmas el pago?", "1234", note)
        event = answered(page, marked)
        assert event["heard"] and event["dialog_kind"] == kind
        assert event["accepted"] is False and event["returns"] == returns
        time.sleep(0.5)  # time for a dialog that would follow
        for title in ("https://vornak.es", "https://app.vornak.es", "https://js.stripe.com",
                      "https://ads.example"):
            assert windows_titled(wine, title) == []
    finally:
        document.done()


def type_into(wine, window, text):
    wine.xdotool("key", "--window", window, *text)


@pytest.mark.parametrize("asker, top, kind, default, keys, typed, returns", [
    (SERVICE_TOP, START_URL, ALERT, "", "Return", None, None),
    (SERVICE_TOP, START_URL, CONFIRM, "", "Return", None, True),  # "Aceptar" is the default
    (SERVICE_TOP, START_URL, CONFIRM, "", "Escape", None, False),
    (SERVICE_TOP, START_URL, PROMPT, "Ana", "Return", None, "Ana"),
    (SERVICE_TOP, START_URL, PROMPT, "Ana", "Return", "luisa", "luisa"),
    (SERVICE_TOP, START_URL, PROMPT, "Ana", "Escape", None, None),
    (SERVICE_FRAME, START_URL, CONFIRM, "", "Return", None, True),  # the service in a frame
    (SERVICE_FRAME, START_URL, PROMPT, "", "Return", None, ""),
    (BLANK_FRAME, START_URL, CONFIRM, "", "Return", None, True),
    (SRCDOC_FRAME, START_URL, PROMPT, "Ana", "Return", None, "Ana"),
    (SERVICE_FRAME, PARTNER_PAGE, CONFIRM, "", "Return", None, True),
    (PARTNER_TOP, PARTNER_PAGE, CONFIRM, "", "Return", None, True),
    (PARTNER_TOP, PARTNER_PAGE, PROMPT, "", "Escape", None, None),
], ids=["service-alert", "service-confirm-accept", "service-confirm-cancel", "prompt-default",
        "prompt-typed", "prompt-cancel", "service-frame-confirm", "service-frame-prompt-empty",
        "blank-frame-of-service", "srcdoc-frame-of-service", "service-frame-in-partner-top",
        "partner-top-confirm", "partner-top-prompt-cancel"])
def test_a_trusted_askers_dialog_is_the_windows_own_and_its_answer_reaches_the_page(
        wine, page, asker, top, kind, default, keys, typed, returns):
    origin = asker[2]
    message = "Hay cambios sin guardar en el pedido 17."
    document = Asker(page, *asker, top=top)
    try:
        marked = document.ask(kind, message, default, "secret")
        # The page waits for the user: nothing is decided before the dialog is answered.
        assert not [r for r in page.events("ICoreWebView2.ScriptDialogOpening")
                    if r["message"] == marked]
        window = wine.wait_window(f"^{re.escape(origin)}$")
        controls = read_dialog(wine, origin)
        texts = [text for _, text in controls]
        assert any(message in t for t in texts), controls
        mark = marked.split(" ", 1)[0]
        assert not any(mark in t for t in texts), "the mark was shown"
        if kind == PROMPT:
            assert ("Edit", default) in controls, controls
        if typed is not None:
            type_into(wine, window, typed)
        wine.key(window, keys)
        event = answered(page, marked)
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
        document.done()


def test_a_note_answers_one_dialog_only(wine, page):
    """The mark of a dialog already shown gets no second one."""
    document = Asker(page, *SERVICE_FRAME)
    try:
        marked = document.ask(CONFIRM, "Primera pregunta", "", "secret")
        window = wine.wait_window(r"^https://app\.vornak\.es$")
        wine.key(window, "Return")
        assert answered(page, marked)["returns"] is True
        deadline = time.monotonic() + 20
        while windows_titled(wine, "https://app.vornak.es"):
            assert time.monotonic() < deadline, "the dialog stayed"
            time.sleep(0.25)
        again = page.send("frame_dialog", document.frame, "confirm", document.address, marked, "")
        event = next(r for r in again if r["name"] == "ICoreWebView2.ScriptDialogOpening")
        assert event["accepted"] is False and event["returns"] is False
    finally:
        document.done()
