"""Closing the window never loses the user's work, under Wine against the test-only engine
(fake_runtime/), which is taught what the runtime does when the host navigates away from a page
whose `beforeunload` handler objects while the engine's default script dialogs are off: it
raises ScriptDialogOpening of kind BEFOREUNLOAD, and the navigation starts (NavigationStarting)
only once that is accepted. The window asks the user with a question of its own. A page
without unsaved changes, and a window without running downloads, close at once with exit code
0, and every event handler the program added is removed before the web view closes."""

import re
import time

import pytest

from conftest import finish, read_dialog
from test_webview2_engine import START_URL, app, opened, start, wait_started  # noqa: F401

DOWNLOAD_DIALOG = "Descarga en curso"
LEAVE_DIALOG = "¿Salir del sitio?"
DOWNLOAD = "https://vornak.es/facturas/factura-17.pdf"


@pytest.fixture
def window(wine, fake, app):  # noqa: F811
    """The program on its dashboard; closed at the end if a test left it running."""
    fake.register("HKLM")
    process = start(wine, fake, app)
    wait_started(fake)
    wine.browser_log.unlink(missing_ok=True)
    yield process
    if process.poll() is None:
        process.kill()
        process.wait(timeout=30)


def asked(fake):
    return fake.events("engine.BeforeUnloadDialog")


def closed(fake):
    return fake.calls("ICoreWebView2Controller.Close")


def leave_question(wine):
    dialog = wine.wait_window(f"^{re.escape(LEAVE_DIALOG)}$")
    controls = read_dialog(wine, LEAVE_DIALOG)
    texts = [text for _, text in controls]
    assert any("Es posible que no se guarden los cambios." in t for t in texts), controls
    assert any(t.replace("&", "") == "Salir" for t in texts), controls
    assert any(t.replace("&", "") == "Cancelar" for t in texts), controls
    return dialog


def questions_open(wine):
    return wine.xdotool("search", "--name", f"^{re.escape(LEAVE_DIALOG)}$").stdout.split()


def wait_question_gone(wine):
    deadline = time.monotonic() + 20
    while questions_open(wine):
        assert time.monotonic() < deadline, "the question stayed"
        time.sleep(0.25)


def page_answers(fake, count):
    """What the page's "beforeunload" questions were answered, once there are `count`."""
    fake.wait_for(lambda r: len(fake.events("ICoreWebView2.ScriptDialogOpening")) >= count,
                  what="the page's answer")
    return [r["returns"] for r in fake.events("ICoreWebView2.ScriptDialogOpening")]


def assert_still_open(fake, process):
    time.sleep(1.5)  # time for a close that would follow
    assert process.poll() is None
    assert closed(fake) == []


# The engine may or may not report the navigation the page kept ("Cancelar"): either way the
# user's answer ends the wait, and the next close request asks again.
@pytest.mark.parametrize("refusal", ["reported", "unreported"])
def test_a_page_with_unsaved_changes_is_asked_and_the_user_decides(wine, fake, window, refusal):
    if refusal == "unreported":
        fake.send("refusals_unreported")
    fake.send("unsaved", 1)
    fake.send("close")
    fake.wait_for(lambda r: r["name"] == "engine.BeforeUnloadDialog", what="the page's question")
    dialog = leave_question(wine)
    assert_still_open(fake, window)
    # A second close request while the question is open does not ask again.
    fake.send("close")
    assert_still_open(fake, window)
    assert len(asked(fake)) == 1 and len(questions_open(wine)) == 1

    wine.key(dialog, "Return")  # the default button: "Cancelar"
    wait_question_gone(wine)
    assert_still_open(fake, window)
    assert page_answers(fake, 1) == [False]
    # Nothing was loaded in place of the page.
    assert [r["source"] for r in fake.events("ICoreWebView2.NavigationCompleted")
            if r["success"]] == [START_URL]

    fake.send("close")  # asks again
    fake.wait_for(lambda r: r["name"] == "engine.BeforeUnloadDialog" and len(asked(fake)) == 2,
                  what="the second question")
    dialog = leave_question(wine)
    wine.key(dialog, "alt+s")  # "Salir"
    code, _ = finish(window)
    assert code == 0
    assert page_answers(fake, 2) == [False, True]
    # The page was asked by the engine's event, never with a dialog of the engine's own.
    assert [a["engine_dialog"] for a in asked(fake)] == [False, False]
    (close,) = closed(fake)
    assert close["parent_alive"], "the controller must be closed before its window is destroyed"
    assert close["handlers_left"] == ""
    # The navigation that asked the page was cancelled as it started, loaded nothing and went
    # to no other program.
    (ours,) = [r for r in fake.events("ICoreWebView2.NavigationStarting")
               if r["uri"] == asked(fake)[0]["uri"]]
    assert ours["cancel"]
    assert [r["source"] for r in fake.events("ICoreWebView2.NavigationCompleted")
            if r["success"]] == [START_URL]
    assert opened(wine, []) == []


PAGE_ANSWER_TIME = 5  # seconds; core/close_wait.hpp


def test_a_page_that_never_answers_closes_on_a_later_request(wine, fake, window):
    fake.send("hung")
    fake.send("close")
    fake.wait_for(lambda r: r["name"] == "engine.PageHung", what="the question to the hung page")
    asked_at = time.monotonic()
    # At once, a second request is still the first one's: the page may yet answer.
    fake.send("close")
    assert_still_open(fake, window)
    time.sleep(max(0.0, asked_at + PAGE_ANSWER_TIME + 0.5 - time.monotonic()))
    fake.send("close")
    code, stderr = finish(window)
    assert code == 0
    assert "did not answer the close request" in stderr
    assert asked(fake) == []
    (close,) = closed(fake)
    assert close["parent_alive"] and close["handlers_left"] == ""


def test_every_handler_added_is_removed_before_the_web_view_closes(wine, fake, window):
    fake.send("frame", "chat")
    fake.send("frame", "captcha")
    # A frame that went keeps none of the program's handlers until the window closes.
    fake.send("frame_destroyed", 0)
    fake.wait_for(lambda r: r["name"] == "ICoreWebView2Frame2.remove_WebMessageReceived"
                  and r["frame"] == 0, what="the removal of the gone frame's handler")
    fake.send("close")
    code, _ = finish(window)
    assert code == 0
    added = [r["name"] for r in fake.records() if r["kind"] == "call" and ".add_" in r["name"]]
    assert "ICoreWebView2.add_NavigationStarting" in added
    assert "ICoreWebView2Frame2.add_WebMessageReceived" in added
    (close,) = closed(fake)
    assert close["handlers_left"] == ""
    assert [r for r in fake.records() if r.get("after_close")] == []


def test_a_page_without_unsaved_changes_closes_at_once(wine, fake, window):
    fake.send("close")
    code, _ = finish(window)
    assert code == 0
    assert asked(fake) == []
    assert [r["source"] for r in fake.events("ICoreWebView2.NavigationCompleted")
            if r["success"]] == [START_URL]
    assert opened(wine, []) == []


def download_question(wine, fake):
    dialog = wine.wait_window(f"^{DOWNLOAD_DIALOG}$")
    controls = read_dialog(wine, DOWNLOAD_DIALOG)
    texts = [text for _, text in controls]
    assert any("Hay una descarga en curso. ¿Cerrar y cancelarla?" in t for t in texts), controls
    assert any(t.replace("&", "") == "Cerrar" for t in texts), controls
    assert any(t.replace("&", "") == "Seguir descargando" for t in texts), controls
    return dialog


def test_closing_during_a_download_asks_and_keeping_it_keeps_the_window(wine, fake, window):
    fake.send("navigation_download", DOWNLOAD, "running")
    fake.send("close")
    dialog = download_question(wine, fake)
    fake.send("close")
    assert_still_open(fake, window)
    assert len(wine.xdotool("search", "--name", f"^{DOWNLOAD_DIALOG}$").stdout.split()) == 1

    wine.key(dialog, "Return")  # the default button: "Seguir descargando"
    deadline = time.monotonic() + 20
    while wine.xdotool("search", "--name", f"^{DOWNLOAD_DIALOG}$").stdout.split():
        assert time.monotonic() < deadline, "the question stayed"
        time.sleep(0.25)
    assert_still_open(fake, window)
    assert fake.calls("ICoreWebView2DownloadOperation.Cancel") == []

    fake.send("downloads_finish")
    fake.send("close")  # nothing pending: closes at once
    code, _ = finish(window)
    assert code == 0
    assert fake.calls("ICoreWebView2DownloadOperation.Cancel") == []


def test_closing_during_a_download_and_answering_close_cancels_it(wine, fake, window):
    fake.send("navigation_download", DOWNLOAD, "running")
    fake.send("close")
    dialog = download_question(wine, fake)
    wine.key(dialog, "alt+c")  # "Cerrar"
    code, _ = finish(window)
    assert code == 0
    (cancel,) = fake.calls("ICoreWebView2DownloadOperation.Cancel")
    assert cancel["uri"] == DOWNLOAD and cancel["in_progress"]
    (close,) = closed(fake)
    assert close["parent_alive"]
