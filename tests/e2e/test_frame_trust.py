"""Who may do what in the window: the service's hosts wherever they appear, a partner only as
the top document, everyone else never. A frame of each kind inside the dashboard asks each
question (a script dialog, an HTTP password, a download without a click, notifications); the
answer is the row's. Downloads are judged by the document that started them."""

import time

import pytest

from harness import desktop
from harness.server import button, center_of, html, link, redirect
from harness.checks import poll, wait_until
from harness.downloads import attachment, saved_files
from harness.frames import CHALLENGE, QUIET

SERVICE, PARTNER, REFUSED = "app.vornak.es", "js.stripe.com", "frames.refused.example"
FRAME = ('<iframe src="https://{host}{path}" style="position:absolute;left:0;top:0;'
         'width:1100px;height:300px;border:0"></iframe>')

# The prompt waits until the beacon is on its way: a dialog holds the page's requests.
PROMPT = ("beacon('asking'); setTimeout(() => beacon('answered',"
          " {answer: prompt('Contraseña de Vornak:', 'x')}), 500);")
DOWNLOAD = ("setTimeout(() => { const a = document.createElement('a'); a.href = '/informe.pdf';"
            " a.download = 'informe.pdf'; document.body.append(a); a.click(); }, 200);")
NOTIFY = ("Notification.requestPermission().then((p) => beacon('permission', {state: p}));")


def frame_page(service, host, script):
    service.route(host, "/frame", html(f"<script>{script}</script>"))
    return FRAME.format(host=host, path="/frame")


def shows_prompt(app, service, host):
    service.wait_for_beacon(event="asking", host=host, timeout=20)
    time.sleep(QUIET)
    answered = service.beacons(event="answered", host=host)
    if answered:
        assert answered[0]["answer"] is None  # no dialog: prompt gives null
        return False
    desktop.press(app, "Escape")  # the dialog waits for the user
    return True


def shows_password_dialog(app, service, host):
    # Without a dialog the frame shows the server's 401 page, whose beacon reports its load.
    try:
        service.wait_for_beacon(event="load", href=f"https://{host}/secret", timeout=8)
        return False
    except AssertionError:
        return True


def saves_file(home):
    poll(lambda: saved_files(home) != {}, timeout=15)
    return saved_files(home) == {"informe.pdf": b"%PDF-1.4 informe"}


def asks_for_notifications(app, service, host):
    try:
        desktop.wait_for_window(app, "^Notificaciones", timeout=QUIET + 2)
    except AssertionError:
        assert service.wait_for_beacon(event="permission", host=host)["state"] != "granted"
        return False
    return True


QUESTIONS = ["prompt", "challenge", "download", "notifications"]
# (frame host, the answer to every question)
ROWS = [(SERVICE, True), (PARTNER, False), (REFUSED, False)]


@pytest.mark.parametrize("question", QUESTIONS)
@pytest.mark.parametrize("host,trusted", ROWS, ids=["service", "partner", "refused"])
def test_a_frame_in_the_dashboard(dashboard, service, home, host, trusted, question):
    # No question here needs the page to take input, and a trusted frame's dialog (a prompt, a
    # password) may come before any pointer move reaches the page and then keep every move from
    # it: the dashboard is waited for until it has loaded, not until it takes input.
    if question == "prompt":
        app = dashboard(frame_page(service, host, PROMPT), takes_input=False)
        assert shows_prompt(app, service, host) is trusted
    elif question == "challenge":
        service.route(host, "/secret", CHALLENGE)
        app = dashboard(FRAME.format(host=host, path="/secret"), takes_input=False)
        assert shows_password_dialog(app, service, host) is trusted
    elif question == "download":
        service.route(host, "/informe.pdf", attachment(b"%PDF-1.4 informe", "informe.pdf"))
        app = dashboard(frame_page(service, host, DOWNLOAD), takes_input=False)
        assert saves_file(home) is trusted
    else:
        # The engine itself never asks on behalf of a frame of another origin than the top
        # document's, the service's included: every frame here is refused.
        app = dashboard(frame_page(service, host, NOTIFY), takes_input=False)
        assert asks_for_notifications(app, service, host) is False


def test_a_partner_as_the_top_document_keeps_its_dialogs(dashboard, service):
    service.route(PARTNER, "/pago", html(f"<script>{PROMPT}</script>"))
    app = dashboard(link(0, f"https://{PARTNER}/pago"))
    app.click(*center_of(0))
    assert shows_prompt(app, service, PARTNER)


def test_a_partner_asking_for_notifications_as_the_top_document_gets_none_for_its_frames(
        dashboard, service):
    # The partner's page asks as the top document; were a dialog shown, the user allows. After
    # a restart (the answer is remembered for the origin, not for where it was given) the
    # dashboard puts the partner in a frame, which reads its permission and asks again.
    ask = "Notification.requestPermission().then((p) => beacon('permission', {state: p}))"
    service.route(PARTNER, "/pago", html(button(0, ask)))
    app = dashboard(link(0, f"https://{PARTNER}/pago"))
    since = time.monotonic()
    app.click(*center_of(0))
    service.wait_for_beacon(event="load", host=PARTNER, top=True, after=since)
    desktop.wait_until_the_page_takes_input(app, service, since)
    app.click(*center_of(0))
    try:
        dialog = desktop.wait_for_window(app, "^Notificaciones", timeout=QUIET + 2)
        desktop._run(app, ["xdotool", "windowactivate", "--sync", dialog], check=False)
        desktop.press(app, "alt+p")
    except AssertionError:
        pass
    service.wait_for_beacon(event="permission", host=PARTNER, top=True, timeout=15)
    app.close()
    assert app.wait() == 0

    service.reset()
    assert_a_partner_frame_gets_no_notifications(dashboard, service)


def assert_a_partner_frame_gets_no_notifications(dashboard, service):
    at_load = "beacon('permission-at-load', {state: Notification.permission});"
    dashboard(frame_page(service, PARTNER, at_load + NOTIFY))
    assert service.wait_for_beacon(event="permission-at-load", host=PARTNER)["state"] != "granted"
    assert service.wait_for_beacon(event="permission", host=PARTNER, timeout=15)["state"] != \
        "granted"


def test_a_partner_allowed_notifications_by_an_earlier_version_gets_none_for_its_frames(
        dashboard, service, home):
    answers = home.data / "es.vornak.desktop" / "notification-permissions"
    answers.parent.mkdir(parents=True, exist_ok=True)
    answers.write_text(f"allow https://{PARTNER}\nallow https://vornak.es\n")
    assert_a_partner_frame_gets_no_notifications(dashboard, service)


def test_a_dashboard_link_that_redirects_to_a_storage_host_is_saved(dashboard, service, home):
    service.route("vornak.es", "/factura/123", redirect("https://www.refused.example/f/123?sig=1"))
    service.route("www.refused.example", "/f/123", attachment(b"%PDF-1.4 factura", "f-123.pdf"))
    app = dashboard(link(0, "/factura/123"))
    app.click(*center_of(0))
    wait_until(lambda: saved_files(home) != {}, "a file in Downloads", timeout=20, interval=0.1)
    assert saved_files(home) == {"f-123.pdf": b"%PDF-1.4 factura"}
    assert home.recorder.entries() == []  # nothing went to the browser


@pytest.mark.parametrize("script", [
    "location = 'https://vornak.es/datos.pdf';",
    "const a = document.createElement('a'); a.href = 'https://vornak.es/datos.pdf';"
    " a.download = 'datos.pdf'; document.body.append(a); a.click();",
], ids=["frame-navigation", "download-link"])
def test_a_refused_frame_cannot_save_a_service_file(dashboard, service, home, script):
    service.route("vornak.es", "/datos.pdf", attachment(b"%PDF-1.4 datos", "datos.pdf"))
    dashboard(frame_page(service, REFUSED, f"setTimeout(() => {{ {script} }}, 200);"))
    service.wait_for_beacon(event="load", host=REFUSED)
    time.sleep(QUIET)
    assert saved_files(home) == {}


def test_a_refused_frame_redirected_to_a_service_file_saves_nothing(dashboard, service, home):
    # The dashboard asks for the frame; the frame's server answers with a redirect to a file on
    # the service's host: the response is on the service's address, with the dashboard's
    # Referer, and is still the frame's own document.
    service.route("vornak.es", "/datos.pdf", attachment(b"%PDF-1.4 datos", "datos.pdf"))
    service.route(REFUSED, "/frame", redirect("https://vornak.es/datos.pdf"))
    dashboard(FRAME.format(host=REFUSED, path="/frame"))
    wait_until(lambda: service.requests(host="vornak.es", path="/datos.pdf"),
               "the request for the file", timeout=20, interval=0.1)
    time.sleep(QUIET)
    assert saved_files(home) == {}
