"""Closing the window never loses the user's work, nor how the user left it, under Wine against the test-only engine
(fake_runtime/), which is taught what the runtime does when the host navigates away from a page
whose `beforeunload` handler objects while the engine's default script dialogs are off: it
raises ScriptDialogOpening of kind BEFOREUNLOAD, and the navigation starts (NavigationStarting)
only once that is accepted. The window asks the user with a question of its own. A page
without unsaved changes, and a window without running downloads, close at once with exit code
0, and every event handler the program added is removed before the web view closes.

The window's placement and its page's zoom are kept in window-state.json in the user's state
folder and come back at the next start, when they are sound; the engine is taught that a zoom
the program sets raises no ZoomFactorChanged, and one the user makes does."""

import json
import re
import time

import pytest

from harness.program import (START_URL, fatal_log, finish, opened, read_dialog, start,
                             wait_started)
from harness.texts import TITLE, text
from harness.wine import windows_path

DOWNLOAD_DIALOG = text("kDownloadTitle")
LEAVE_DIALOG = text("kLeaveTitle")
DOWNLOAD = "https://vornak.es/facturas/factura-17.pdf"


@pytest.fixture
def window(wine, fake, app):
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


PAGE_ANSWER_TIME = 5  # seconds; core/close_rule.hpp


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


# --- The window as the user left it ----------------------------------------------------------

def state_file(wine):
    return fatal_log(wine).parent / "window-state.json"


def window_now(fake):
    (record,) = [r for r in fake.send("window") if r["name"] == "engine.Window"]
    return record


def normal_rect(record):
    return tuple(record[f"normal_{edge}"] for edge in ("left", "top", "right", "bottom"))


def run_and_close(wine, fake, app, *commands):
    """Starts the program, sends `commands`, records the window, closes it as a user would; the
    record, taken just before the close."""
    process = start(wine, fake, app)
    wait_started(fake)
    for command in commands:
        fake.send(*command)
    record = window_now(fake)
    fake.send("close")
    code, stderr = finish(process)
    assert code == 0, stderr
    return record


def first_zoom(fake):
    """The zoom put before the first navigation, in percent (None: none was)."""
    zoom = None
    for r in fake.records():
        if r["kind"] == "call" and r["name"] == "ICoreWebView2.Navigate":
            return zoom
        if r["kind"] == "call" and r["name"] == "ICoreWebView2Controller.put_ZoomFactor":
            zoom = r["zoom_percent"]
    return zoom


@pytest.fixture
def no_state(wine):
    state_file(wine).unlink(missing_ok=True)
    yield state_file(wine)
    state_file(wine).unlink(missing_ok=True)


@pytest.mark.parametrize("commands, kept", [
    ([("show", "maximize")], "maximized"),
    ([("resize", 1500, 1000), ("move", 120, 90)], "placement"),
    ([("resize", 1500, 1000), ("move", 120, 90), ("show", "maximize")], "placement"),
    ([("show", "maximize"), ("show", "minimize")], "maximized"),
    ([("zoom", 125)], "zoom"),
])
def test_the_window_comes_back_as_the_user_left_it(wine, fake, app, no_state, commands, kept):
    fake.register("HKLM")
    before = run_and_close(wine, fake, app, *commands)
    after = run_and_close(wine, fake, app)
    assert after["visible"]
    if kept == "maximized":
        assert after["maximized"]
    else:
        # The normal place and size, also under a maximised window.
        assert normal_rect(after) == normal_rect(before)
        assert after["maximized"] == before["maximized"]
    # The zoom before the page's first load: 100 % unless the user changed it.
    assert first_zoom(fake) == (125 if kept == "zoom" else 100)


def test_a_zoom_back_to_100_is_saved_at_once(wine, fake, app, no_state):
    fake.register("HKLM")
    run_and_close(wine, fake, app, ("zoom", 150))
    process = start(wine, fake, app)
    wait_started(fake)
    assert first_zoom(fake) == 150
    fake.send("zoom", 100)  # Ctrl 0
    assert json.loads(no_state.read_text())["windows"]["main"]["zoom"] == 1.0
    fake.send("close")
    assert finish(process)[0] == 0
    # The handler that saved it was removed before the web view closed.
    assert closed(fake)[-1]["handlers_left"] == ""


def saved(width, height, rect, maximized=False, version=1, zoom=1.0):
    return json.dumps({"version": version, "windows": {"main": {
        "width": width, "height": height, "maximized": maximized, "full_screen": False,
        "zoom": zoom, "normal_rect": rect}}})


# The first size, not maximised, at 100 %: what a first start gives.
@pytest.mark.parametrize("text", [
    "{ not a state file",
    "\x00\xff" * 40,
    saved(1500, 1000, [5000, 3000, 6516, 4039], maximized=True),  # a monitor that is gone
    saved(900, 600, [100, 100, 916, 639]),  # below the minimum
    saved(1500, 1000, [100, 100, 1616, 1139], version=2),
    saved(1500, 1000, [100, 100, 1616, 1139], zoom=40.0).replace('"main"', '"other"'),
], ids=["not JSON", "not text", "on a monitor that is gone", "below the minimum",
        "another version", "another window's"])
def test_an_unsound_state_gives_the_first_window(wine, fake, app, no_state, text):
    fake.register("HKLM")
    no_state.parent.mkdir(parents=True, exist_ok=True)
    no_state.write_text(text)
    record = run_and_close(wine, fake, app)
    assert (record["client_width"], record["client_height"]) == (1320, 860)
    assert not record["maximized"]
    assert first_zoom(fake) == 100


# --- One copy per session ---------------------------------------------------------------------


def same_engine(fake):
    """The environment of a start that shares the running copy's engine record (fake.env()
    would start a new one)."""
    return {"VORNAK_FAKE_WEBVIEW2_LOG": windows_path(fake.log),
            "VORNAK_FAKE_WEBVIEW2_COMMANDS": windows_path(fake.commands)}


def shown_windows(wine):
    return wine.xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$").stdout.split()


def test_a_second_start_brings_the_running_window_forward_and_ends_with_0(wine, fake, window,
                                                                          app):
    fake.send("show", "minimize")
    assert window_now(fake)["minimized"]
    second = wine.start(app, same_engine(fake))
    code, stderr = finish(second)
    assert code == 0, stderr
    state = window_now(fake)
    assert not state["minimized"] and state["visible"] and state["foreground"]
    # It made no engine of its own on the profile.
    assert len(fake.calls("CreateWebViewEnvironmentWithOptionsInternal")) == 1
    assert window.poll() is None and len(shown_windows(wine)) == 1


def test_two_starts_at_once_give_one_window(wine, fake, app):
    fake.register("HKLM")
    env = fake.env()
    processes = [wine.start(app, env), wine.start(app, env)]
    wait_started(fake)
    deadline = time.monotonic() + 60
    while all(p.poll() is None for p in processes):
        assert time.monotonic() < deadline, "both starts kept running"
        time.sleep(0.25)
    (ended,) = [p for p in processes if p.poll() is not None]
    (running,) = [p for p in processes if p.poll() is None]
    assert finish(ended)[0] == 0
    assert len(fake.calls("CreateWebViewEnvironmentWithOptionsInternal")) == 1
    assert len(shown_windows(wine)) == 1
    fake.send("close")
    assert finish(running)[0] == 0
