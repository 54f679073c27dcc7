"""Closing the window never loses the user's work: a page with unsaved changes (a
`beforeunload` handler) is asked first and the user answers, a running download is asked about
first; with nothing pending the window closes at once with exit code 0."""

import re
import threading
import time

import pytest

from harness import desktop
from harness.app import TITLE
from harness.checks import START_URL, poll, wait_until
from harness.downloads import saved_files
from harness.server import center_of, link
from harness.texts import text

LEAVE_PAGE = "^" + re.escape(text("kLeaveTitle")) + "$"
DOWNLOAD_RUNNING = "^" + re.escape(text("kDownloadTitle")) + "$"
ANY_QUESTION = f"^({re.escape(text('kLeaveTitle'))}|{re.escape(text('kDownloadTitle'))})$"

# A half-written invoice: the page reports what the field holds, and declares unsaved changes
# once something is typed, the way web apps do.
INVOICE = """
<textarea id="factura" style="position:absolute;left:20px;top:20px;width:400px;height:100px">
</textarea>
<script>
  const field = document.getElementById('factura');
  setInterval(() => beacon('typed', {value: field.value.trim()}), 300);
  %s
</script>
"""
ASKS = """addEventListener('beforeunload', (e) => {
    if (field.value.trim()) { e.preventDefault(); e.returnValue = ''; }
  });"""
DOES_NOT_ASK = "addEventListener('beforeunload', () => {});"
TYPED = "Factura 17"


def type_into_the_invoice(app, service):
    """Types into the field until the page has it: a key pressed while the window is still
    taking the focus can go astray on a busy machine."""
    def holds_it():
        return any(TYPED in b.get("value", "") for b in service.beacons(event="typed"))
    for _ in range(3):
        app.click(220, 70)
        desktop.type_text(app, TYPED)
        if poll(holds_it, timeout=10):
            return
    raise AssertionError(
        f"the field holds {[b.get('value') for b in service.beacons(event='typed')][-3:]}")


# Generous: on a busy machine the page's process can take long to answer.
QUESTION_TIMEOUT = 60


def answer(app, question, key):
    window = desktop.wait_for_window(app, question, timeout=QUESTION_TIMEOUT)
    desktop._run(app, ["xdotool", "windowactivate", "--sync", window], check=False)
    desktop._run(app, ["xdotool", "key", key])
    desktop.wait_until_gone(app, question, timeout=QUESTION_TIMEOUT)


def page_documents(service, since):
    return {b["doc"] for b in service.beacons(href=START_URL) if b["time"] >= since}


def assert_the_page_stays(app, service, document):
    """The window is there, showing the same document, which still holds what was typed."""
    since = time.monotonic()
    time.sleep(1.5)
    assert app.process.poll() is None
    assert page_documents(service, since) == {document}
    assert TYPED in [b["value"] for b in service.beacons(event="typed") if b["time"] >= since][-1]


def test_a_page_with_unsaved_changes_asks_and_the_user_decides(dashboard, service):
    app = dashboard(INVOICE % ASKS)
    document = service.wait_for_beacon(event="load", href=START_URL)["doc"]
    type_into_the_invoice(app, service)

    app.close()
    desktop.wait_for_window(app, LEAVE_PAGE, timeout=QUESTION_TIMEOUT)
    # The page waits for the answer (its scripts are paused meanwhile) in its window.
    time.sleep(1.0)
    assert app.process.poll() is None
    assert desktop.find_windows(app, f"^{TITLE}$") == [app.window()]
    # Closing again while the question is open does not ask a second time.
    app.close()
    time.sleep(1.0)
    assert len(desktop.find_windows(app, ANY_QUESTION)) == 1

    answer(app, LEAVE_PAGE, "Escape")  # stays, as "Cancelar" and the default button do
    assert_the_page_stays(app, service, document)

    app.close()  # asks again
    answer(app, LEAVE_PAGE, "alt+s")  # "Salir"
    assert app.wait(timeout=QUESTION_TIMEOUT) == 0
    assert app.stderr().count("fatal error") == 0


@pytest.mark.parametrize("handler", [pytest.param("", id="no-handler"),
                                     pytest.param(DOES_NOT_ASK, id="handler-that-does-not-ask")])
def test_a_page_without_unsaved_changes_closes_at_once(dashboard, service, handler):
    app = dashboard(INVOICE % handler)
    type_into_the_invoice(app, service)
    app.close()
    assert app.wait(timeout=QUESTION_TIMEOUT) == 0
    assert desktop.find_windows(app, ANY_QUESTION) == []


class HeldDownload:
    """A download the stand-in sends half of, then holds open until released."""

    HEAD, TAIL = b"%PDF-1.4 factura " + b"a" * 4096, b"b" * 4096

    def __init__(self):
        self.started = threading.Event()
        self.release = threading.Event()

    def __call__(self, request):
        request.send_response(200)
        request.send_header("Content-Type", "application/pdf")
        request.send_header("Content-Disposition", 'attachment; filename="factura.pdf"')
        request.send_header("Content-Length", str(len(self.HEAD) + len(self.TAIL)))
        request.send_header("Cache-Control", "no-store")
        request.end_headers()
        request.wfile.write(self.HEAD)
        request.wfile.flush()
        self.started.set()
        self.release.wait(120)
        try:
            request.wfile.write(self.TAIL)
            request.wfile.flush()
        except OSError:
            pass  # the application went away
        return None


def staged(home):
    folder = home.cache / "es.vornak.desktop" / "downloads"
    return sorted(p.name for p in folder.iterdir()) if folder.exists() else []


@pytest.fixture
def downloading(dashboard, service, home):
    """The dashboard with a download of factura.pdf under way, held open by the stand-in."""
    held = HeldDownload()
    service.route("vornak.es", "/descarga", held)
    app = dashboard(link(0, "https://vornak.es/descarga"))
    app.click(*center_of(0))
    assert held.started.wait(QUESTION_TIMEOUT), "the download never started"
    # The engine has the response and writes the file.
    wait_until(lambda: staged(home) != [], "the engine to stage the download",
               timeout=QUESTION_TIMEOUT, interval=0.1)
    yield app, held
    held.release.set()


def test_closing_during_a_download_asks_and_keep_downloading_keeps_it(downloading, service,
                                                                      home):
    app, held = downloading
    document = service.wait_for_beacon(event="load", href=START_URL)["doc"]
    app.close()
    desktop.wait_for_window(app, DOWNLOAD_RUNNING, timeout=QUESTION_TIMEOUT)
    app.close()
    time.sleep(1.0)
    assert len(desktop.find_windows(app, ANY_QUESTION)) == 1

    answer(app, DOWNLOAD_RUNNING, "alt+s")  # "Seguir descargando"
    since = time.monotonic()
    time.sleep(1.0)
    assert app.process.poll() is None
    assert page_documents(service, since) == {document}

    held.release.set()
    wait_until(lambda: saved_files(home) == {"factura.pdf": held.HEAD + held.TAIL},
               lambda _: f"the whole download in Downloads; it holds {list(saved_files(home))}",
               timeout=QUESTION_TIMEOUT, interval=0.1)
    # Nothing is pending any more: the next close ends the window at once.
    app.close()
    assert app.wait(timeout=QUESTION_TIMEOUT) == 0
    assert desktop.find_windows(app, ANY_QUESTION) == []


def test_closing_during_a_download_and_answering_close_cancels_it(downloading, home):
    app, held = downloading
    app.close()
    answer(app, DOWNLOAD_RUNNING, "alt+c")  # "Cerrar"
    assert app.wait(timeout=QUESTION_TIMEOUT) == 0
    held.release.set()
    time.sleep(1.0)
    assert saved_files(home) == {}
    assert staged(home) == []


def test_the_download_is_asked_about_first_and_cancelled_only_once_the_page_lets_go(
        dashboard, service, home):
    held = HeldDownload()
    service.route("vornak.es", "/descarga", held)
    try:
        # A `download` link: a plain one would leave the page, and ask it first.
        app = dashboard(INVOICE % ASKS + link(8, "https://vornak.es/descarga", extra="download"))
        document = service.wait_for_beacon(event="load", href=START_URL)["doc"]
        type_into_the_invoice(app, service)
        app.click(*center_of(8))
        assert held.started.wait(QUESTION_TIMEOUT), "the download never started"
        wait_until(lambda: staged(home) != [], "the engine to stage the download",
                   timeout=QUESTION_TIMEOUT, interval=0.1)

        app.close()
        answer(app, DOWNLOAD_RUNNING, "alt+c")  # "Cerrar"
        answer(app, LEAVE_PAGE, "Escape")  # but the page's work stays
        assert_the_page_stays(app, service, document)
        # The download was not cancelled: it finishes into Downloads.
        held.release.set()
        wait_until(lambda: saved_files(home) == {"factura.pdf": held.HEAD + held.TAIL},
                   lambda _: f"the whole download in Downloads; it holds {list(saved_files(home))}",
                   timeout=QUESTION_TIMEOUT, interval=0.1)
    finally:
        held.release.set()
