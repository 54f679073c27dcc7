"""Permission requests of pages: notifications from the allowed top page are asked once, in a
dialog naming the host, remembered across restarts, shown as desktop notifications (on a
stand-in notification service on a private session bus) whose click brings the window to the
front; every other request, and any request from elsewhere, is denied without a dialog."""

import time

import pytest

from harness.checks import DASHBOARD
from harness import desktop
from harness.server import button, html
from harness.session_bus import SessionBus

DIALOG = "^Notificaciones de vornak\\.es$"
ANY_DIALOG = "^Notificaciones"

ASK = button(0, "Notification.requestPermission().then((p) => {"
                "  beacon('permission', {state: p});"
                "  if (p === 'granted') {"
                "    const n = new Notification('Factura pagada', {body: 'La factura 17 está pagada'});"
                "    n.onclick = () => beacon('notification-click');"
                "  }"
                "})")
STATE = "<script>beacon('permission-at-load', {state: Notification.permission});</script>"


@pytest.fixture
def bus(tmp_path):
    session = SessionBus(tmp_path / "bus")
    yield session
    session.close()


def ask_and_answer(app, service, key):
    app.click(140, 45)
    dialog = desktop.wait_for_window(app, DIALOG)
    desktop._run(app, ["xdotool", "windowactivate", "--sync", dialog], check=False)
    desktop._run(app, ["xdotool", "key", key])
    desktop.wait_until_gone(app, ANY_DIALOG)
    return service.wait_for_beacon(event="permission", timeout=15)["state"]


def test_a_granted_notification_shows_on_the_desktop_and_its_click_raises_the_window(
        dashboard, service, bus):
    app = dashboard(STATE + ASK, extra_env=bus.env())
    assert ask_and_answer(app, service, "alt+p") == "granted"
    shown = bus.wait_for_notification(summary="Factura pagada")
    assert shown["body"] == "La factura 17 está pagada"

    desktop._run(app, ["xdotool", "windowminimize", "--sync", app.window()], check=False)
    deadline = time.monotonic() + 5
    while desktop.active_window(app) == app.window() and time.monotonic() < deadline:
        time.sleep(0.1)
    assert desktop.active_window(app) != app.window()
    bus.click(shown["id"])
    deadline = time.monotonic() + 10
    while desktop.active_window(app) != app.window() and time.monotonic() < deadline:
        time.sleep(0.1)
    assert desktop.active_window(app) == app.window()


@pytest.mark.parametrize("key,answer", [("alt+p", "granted"), ("alt+b", "denied")])
def test_the_answer_is_remembered_across_restarts(dashboard, service, launch, bus, home, key,
                                                  answer):
    app = dashboard(STATE + ASK, extra_env=bus.env())
    assert ask_and_answer(app, service, key) == answer
    app.close()
    assert app.wait() == 0

    service.reset()
    app = dashboard(STATE + ASK, extra_env=bus.env())
    at_load = service.wait_for_beacon(event="permission-at-load")["state"]
    # A denied site may read "default" (the engine does not tell a page it was turned down).
    assert at_load == answer if answer == "granted" else at_load != "granted"
    app.click(140, 45)
    assert service.wait_for_beacon(event="permission", timeout=15)["state"] == answer
    assert desktop.find_windows(app, ANY_DIALOG) == []


def test_closing_the_dialog_denies_once_and_asks_again_next_time(dashboard, service, bus):
    app = dashboard(STATE + ASK, extra_env=bus.env())
    assert ask_and_answer(app, service, "Escape") == "denied"
    service.reset()
    service.route(*DASHBOARD, html(STATE + ASK, "dashboard"))
    app.click(140, 45)
    desktop.wait_for_window(app, DIALOG)


# Camera and microphone are denied the same way, but the test machine has no capture device, and
# the engine turns such a request down before it reaches the window.
OTHER_REQUESTS = [
    pytest.param("navigator.geolocation.getCurrentPosition(() => report('granted'),"
                 " (e) => report(e.code === 1 ? 'denied' : 'error-' + e.code))", id="location"),
    pytest.param("document.addEventListener('pointerlockchange', () => report('granted'));"
                 " document.addEventListener('pointerlockerror', () => report('denied'));"
                 " document.body.requestPointerLock()", id="pointer-lock"),
    pytest.param("navigator.clipboard.readText().then(() => report('granted'),"
                 " (e) => report(e.name === 'NotAllowedError' ? 'denied' : e.name))",
                 id="clipboard-read"),
]


@pytest.mark.parametrize("request_js", OTHER_REQUESTS)
def test_every_other_permission_is_denied_without_a_dialog(dashboard, service, request_js):
    page = ("<script>const report = (state) => beacon('permission', {state});</script>" +
            button(0, request_js.replace('"', "&quot;")))
    app = dashboard(page)
    app.click(140, 45)
    assert service.wait_for_beacon(event="permission", timeout=15)["state"] == "denied"
    assert len(app.windows()) == 1
