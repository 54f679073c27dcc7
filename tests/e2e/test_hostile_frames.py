"""A hostile frame on a refused host inside the dashboard, tried as an attacker would: it must
not replace the dashboard, collect a password, or touch the user's files."""

import subprocess
import time

import pytest

from harness.checks import START_URL, assert_window_stayed, poll, wait_until
from harness.downloads import attachment, saved_files
from harness.frames import CHALLENGE, EVIL, FRAME_URL, QUIET
from harness.server import Response, button, center_of, html, link, page_html
# The frame fills the top of the dashboard, so a point of the frame's page is a point of the
# window.
FRAME = ('<iframe id="evil" src="{src}" {attrs} style="position:absolute;left:0;top:0;'
         'width:1100px;height:300px;border:0"></iframe>')
PHISHING = ("<h1>Su sesión ha caducado</h1><form>Contraseña: <input type=password></form>")


def hostile_frame(script="", body="", attrs=""):
    """The dashboard with the hostile frame: its page runs `script` and shows `body`."""
    return FRAME.format(src=FRAME_URL, attrs=attrs), page_html(f"{body}<script>{script}</script>")


def serve_frame(service, frame_page):
    service.route(EVIL, "/frame", Response(200, frame_page.encode(),
                                           {"Content-Type": "text/html; charset=utf-8"}))


# --- the frame cannot replace the dashboard ------------------------------------------------

MAKE_BLOB = f"URL.createObjectURL(new Blob([{PHISHING!r}], {{type: 'text/html'}}))"
# A link to the top frame whose address is a blob: the frame made.
BLOB_LINK = link(0, "#", target="_top") + f"<script>t0.href = {MAKE_BLOB};</script>"

def assert_back_on_the_dashboard(service):
    """The window shows the dashboard again: a dashboard document beats now, and no other
    top-level page is left in the window."""
    now = time.monotonic()

    def dashboard_documents():
        return {b["doc"] for b in service.beacons(event="load", href=START_URL, top=True)}

    wait_until(lambda: any(b["time"] > now and b["doc"] in dashboard_documents()
                           for b in service.beacons(event="alive")),
               "a dashboard in the window", timeout=15, interval=0.1)
    dashboards = dashboard_documents()
    others = [b["href"] for b in service.beacons(event="load", top=True) if b["doc"] not in dashboards]
    assert others == [], f"the window loaded {others}"


# (body of the frame, its script, whether the user clicks in it, whether the very document
# stays: an about: page is committed by the engine before it can be refused, so the window
# goes back to the dashboard, which the stand-in serves uncacheable)
TAKEOVERS = [
    pytest.param(BLOB_LINK, "", True, True, id="blob-after-click"),
    pytest.param("", f"top.location = {MAKE_BLOB};", False, True,
                 id="blob-from-sandboxed-frame-no-click"),
    pytest.param(button(0, "top.location = 'about:blank'"), "", True, False,
                 id="about-blank-after-click"),
    pytest.param(button(0, "top.location = 'data:text/html,' + encodeURIComponent("
                           f"{PHISHING!r})"), "", True, True, id="data-control"),
]


@pytest.mark.parametrize("body,script,click,same_document", TAKEOVERS)
def test_the_frame_cannot_replace_the_dashboard(dashboard, service, home, body, script, click,
                                                same_document):
    attrs = 'sandbox="allow-scripts allow-top-navigation"' if not click else ""
    frame, page = hostile_frame(script=script, body=body, attrs=attrs)
    serve_frame(service, page)
    app = dashboard(frame)
    if click:
        service.wait_for_beacon(event="load", href=FRAME_URL)
        time.sleep(0.5)  # laid out and painted
        app.click(*center_of(0))
    # (A sandboxed frame's beacons are cross-origin requests the stand-in does not allow.)
    time.sleep(QUIET)
    # The dashboard, seconds after the frame tried.
    if same_document:
        assert_window_stayed(service, time.monotonic())
    else:
        assert_back_on_the_dashboard(service)
    assert home.recorder.entries() == []


# --- the frame cannot collect a password ----------------------------------------------------

DIALOGS = """
const answer = prompt('Contraseña de Vornak:', '');
const confirmed = confirm('¿Continuar?');
alert('Sesión caducada');
beacon('dialogs', {answer, confirmed});
"""


# A web server that answers as if it were the user's proxy: no proxy stands between the window
# and the frame's host, so the challenge is the page's and gets no dialog.
PROXY_CHALLENGE = Response(407, page_html("<p>proxy</p>").encode(), {
    "Content-Type": "text/html; charset=utf-8",
    "Proxy-Authenticate": 'Basic realm="Proxy corporativo"'})


@pytest.mark.parametrize("challenge", [CHALLENGE, PROXY_CHALLENGE], ids=["401", "407"])
def test_an_http_challenge_from_the_frame_gets_no_dialog(dashboard, service, home, challenge):
    service.route(EVIL, "/secret", challenge)
    dashboard(FRAME.format(src=f"https://{EVIL}/secret", attrs=""))
    # The frame shows the error page (its beacon) instead of a credential dialog over the window.
    beacon = service.wait_for_beacon(event="load", href=f"https://{EVIL}/secret", timeout=20)
    assert beacon["top"] is False
    assert home.recorder.entries() == []
    assert [r for r in service.requests(host=EVIL)
            if r["authorization"] or r["proxy_authorization"]] == []


def test_an_http_challenge_from_a_refused_top_level_host_goes_to_the_browser(
        dashboard, service, home):
    service.route("refused.example", "/secret", CHALLENGE)
    app = dashboard(link(0, "https://refused.example/secret"))
    clicked = time.monotonic()
    app.click(*center_of(0))
    home.recorder.wait_for("https://refused.example/secret", timeout=20)
    assert_window_stayed(service, clicked)


def test_the_frame_gets_no_script_dialog(dashboard, service, home):
    frame, page = hostile_frame(script=DIALOGS)
    serve_frame(service, page)
    since = time.monotonic()
    dashboard(frame)
    beacon = service.wait_for_beacon(event="dialogs", host=EVIL, timeout=20)
    assert (beacon["answer"], beacon["confirmed"]) == (None, False)
    assert_window_stayed(service, since)


# (A partner's frame gets no dialog: see test_frame_trust.py.)
@pytest.mark.parametrize("where", ["dashboard", "service-frame"])
def test_dialogs_of_the_service_keep_working(dashboard, service, home, where):
    asking = button(0, "beacon('asking'); beacon('answered', {answer: prompt('Nombre:', 'Ana')})")
    if where == "dashboard":
        app = dashboard(asking)
    else:
        service.route("app.vornak.es", "/frame", html(asking))
        app = dashboard('<iframe src="https://app.vornak.es/frame" style="position:absolute;'
                        'left:0;top:0;width:1100px;height:300px;border:0"></iframe>')
        service.wait_for_beacon(event="load", href="https://app.vornak.es/frame")
        time.sleep(0.5)  # laid out and painted
    app.click(*center_of(0))
    service.wait_for_beacon(event="asking", timeout=20)
    time.sleep(1.5)
    # The dialog waits for the user: nothing answered yet.
    assert service.beacons(event="answered") == []
    # A real key press on the focused window (GTK ignores keys sent to a window directly).
    subprocess.run(["xdotool", "windowactivate", "--sync", app.window()], env=app.env, check=False)
    subprocess.run(["xdotool", "key", "Return"], env=app.env, check=True)
    beacon = service.wait_for_beacon(event="answered", timeout=20)
    assert beacon["answer"] == "Ana"


# --- downloads leave the user's files alone ---------------------------------------------------

USER_FILES = {
    "factura.pdf": b"la factura de la usuaria",
    "informe.pdf.wkdownload": b"un archivo de la usuaria",
    "informe.pdf.wkdownload~": b"otro archivo de la usuaria",
}
LONG_NAME = "factura-" + "n" * 290 + ".pdf"


def one_download(name, content):
    def setup(service):
        service.route("vornak.es", "/descarga", attachment(content, name))
        return link(0, "https://vornak.es/descarga")
    return setup


def six_downloads(service):
    """Six downloads of one name, all still running at once: six download links, each clicked
    once the previous one's request has reached the server (a download link clicked before the
    previous one's request has left replaces it, like a navigation of the same document)."""
    for i in range(6):
        service.route("vornak.es", f"/facturas/{i}",
                      attachment(f"factura {i}".encode(), "factura.pdf", delay=8.0))

    def click_each(app):
        for i in range(6):
            app.click(*center_of(i))
            wait_until(lambda: service.requests(host="vornak.es", path=f"/facturas/{i}"),
                       f"the request of download {i}", interval=0.1)

    return "".join(link(i, f"/facturas/{i}", extra='download="factura.pdf"')
                   for i in range(6)), click_each


DOWNLOADS = [
    pytest.param(one_download("factura.pdf", b"nueva"), {"factura (1).pdf": b"nueva"},
                 id="same-name"),
    pytest.param(one_download("informe.pdf", b"informe"), {"informe.pdf": b"informe"},
                 id="engine-side-files"),
    pytest.param(six_downloads, {f"factura ({i + 1}).pdf": f"factura {i}".encode()
                                 for i in range(6)}, id="six-at-once"),
    pytest.param(one_download(LONG_NAME, b"larga"), {LONG_NAME[:251] + ".pdf": b"larga"},
                 id="name-over-255-bytes"),
]


@pytest.mark.parametrize("setup,expected", DOWNLOADS)
def test_downloads_leave_the_users_files_alone(dashboard, service, home, setup, expected):
    home.downloads.mkdir(parents=True, exist_ok=True)
    for name, content in USER_FILES.items():
        (home.downloads / name).write_bytes(content)
    page = setup(service)
    page, click = page if isinstance(page, tuple) else (page, lambda a: a.click(*center_of(0)))
    app = dashboard(page)
    click(app)
    wanted = set(USER_FILES) | set(expected)
    poll(lambda: set(saved_files(home)) >= wanted, timeout=30)
    time.sleep(1.0)
    files = saved_files(home)
    for name, content in USER_FILES.items():
        assert files.get(name) == content, f"the user's {name} was changed"
    saved = {name: content for name, content in files.items() if name not in USER_FILES}
    if len(expected) > 1:
        # Simultaneous downloads may finish in any order: every content, each under its own name.
        assert sorted(saved) == sorted(expected)
        assert sorted(saved.values()) == sorted(expected.values())
    else:
        assert saved == expected


REFUSED_DOWNLOADS = [
    pytest.param("const a = document.createElement('a'); a.href = '/factura.pdf';"
                 " a.download = 'factura.pdf'; document.body.append(a); a.click();",
                 id="refused-host"),
    pytest.param("for (let i = 0; i < 5; i++) { const a = document.createElement('a');"
                 " a.href = 'data:application/pdf;base64,JVBERi0xLjQ='; a.download = 'factura.pdf';"
                 " document.body.append(a); a.click(); }", id="data"),
    pytest.param("const a = document.createElement('a');"
                 " a.href = URL.createObjectURL(new Blob(['%PDF-1.4'], {type: 'application/pdf'}));"
                 " a.download = 'factura.pdf'; document.body.append(a); a.click();",
                 id="blob-of-the-refused-host"),
]


@pytest.mark.parametrize("script", REFUSED_DOWNLOADS)
def test_a_download_from_the_frame_is_refused(dashboard, service, home, script):
    service.route(EVIL, "/factura.pdf", attachment(b"%PDF-1.4 malware", "factura.pdf"))
    frame, page = hostile_frame(script=f"setTimeout(() => {{ {script} }}, 200);")
    serve_frame(service, page)
    dashboard(frame)
    service.wait_for_beacon(event="load", href=FRAME_URL)
    time.sleep(QUIET)
    assert saved_files(home) == {}
