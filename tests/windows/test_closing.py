"""Closing the window never loses the user's work, under Wine against the test-only engine
(fake_runtime/), which is taught what the runtime does when the host navigates away from a page
whose `beforeunload` handler objects: the engine's own "leave this page?" dialog, and the
navigation starts (NavigationStarting) only once the user leaves. A page without unsaved
changes, and a window without running downloads, close at once with exit code 0."""

import time

import pytest

from conftest import finish, read_dialog
from test_webview2_engine import START_URL, app, opened, start, wait_started  # noqa: F401

DOWNLOAD_DIALOG = "Descarga en curso"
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


def assert_still_open(fake, process):
    time.sleep(1.5)  # time for a close that would follow
    assert process.poll() is None
    assert closed(fake) == []


def test_a_page_with_unsaved_changes_is_asked_and_the_user_decides(wine, fake, window):
    fake.send("unsaved", 1)
    fake.send("close")
    fake.wait_for(lambda r: r["name"] == "engine.BeforeUnloadDialog", what="the page's question")
    assert_still_open(fake, window)
    # A second close request while the question is open does not ask again.
    fake.send("close")
    assert_still_open(fake, window)
    assert len(asked(fake)) == 1

    fake.send("stay_on_page")
    assert_still_open(fake, window)
    # Nothing was loaded in place of the page.
    assert [r["source"] for r in fake.events("ICoreWebView2.NavigationCompleted")
            if r["success"]] == [START_URL]

    fake.send("close")  # asks again
    fake.wait_for(lambda r: r["name"] == "engine.BeforeUnloadDialog" and len(asked(fake)) == 2,
                  what="the second question")
    fake.send("leave_page")
    code, _ = finish(window)
    assert code == 0
    (close,) = closed(fake)
    assert close["parent_alive"], "the controller must be closed before its window is destroyed"
    # The navigation that asked the page was cancelled as it started, loaded nothing and went
    # to no other program.
    (ours,) = [r for r in fake.events("ICoreWebView2.NavigationStarting")
               if r["uri"] == asked(fake)[0]["uri"]]
    assert ours["cancel"]
    assert [r["source"] for r in fake.events("ICoreWebView2.NavigationCompleted")
            if r["success"]] == [START_URL]
    assert opened(wine, []) == []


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
    fake.send("download", DOWNLOAD, "running")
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
    fake.send("download", DOWNLOAD, "running")
    fake.send("close")
    dialog = download_question(wine, fake)
    wine.key(dialog, "alt+c")  # "Cerrar"
    code, _ = finish(window)
    assert code == 0
    (cancel,) = fake.calls("ICoreWebView2DownloadOperation.Cancel")
    assert cancel["uri"] == DOWNLOAD and cancel["in_progress"]
    (close,) = closed(fake)
    assert close["parent_alive"]
