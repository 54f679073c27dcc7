"""Full screen: a frame inside the dashboard (such embeds carry `allowfullscreen`) asks for it
after a click. The window says over the page whose page is on the screen and how to leave, and
Esc leaves, even when the page keeps the key for itself."""

from harness import desktop
from harness.checks import wait_until
from harness.server import button, center_of, html

REFUSED = "frames.refused.example"
FRAME = ('<iframe src="https://{host}/video" allowfullscreen style="position:absolute;left:0;'
         'top:0;width:1100px;height:300px;border:0"></iframe>')
NOTICE = "vornak.es ocupa toda la pantalla. Pulsa Esc para salir de la pantalla completa"
# The page reports each change and swallows Esc where it can.
VIDEO = ("<script>document.addEventListener('fullscreenchange', () =>"
         " beacon('fullscreen', {on: !!document.fullscreenElement}));"
         " for (const type of ['keydown', 'keyup']) window.addEventListener(type, (e) => {"
         " if (e.key === 'Escape') { e.preventDefault(); e.stopImmediatePropagation();"
         " beacon('escape-seen'); } }, true);</script>")


def test_a_frame_in_full_screen_gets_the_notice_and_esc_leaves(dashboard, service,
                                                                accessible_bus):
    service.route(REFUSED, "/video", html(
        button(0, "document.documentElement.requestFullscreen()") + VIDEO))
    app = dashboard(FRAME.format(host=REFUSED), extra_env=accessible_bus.env())
    service.wait_for_beacon(event="load", host=REFUSED)
    app.click(*center_of(0))
    assert service.wait_for_beacon(event="fullscreen", host=REFUSED, timeout=20)["on"] is True
    wait_until(lambda: NOTICE in accessible_bus.labels(app.pid),
               lambda _: f"the notice; the window shows {accessible_bus.labels(app.pid)}",
               timeout=20, interval=0.1)

    desktop.press(app, "Escape")
    assert service.wait_for_beacon(event="fullscreen", host=REFUSED, on=False, timeout=20)
    wait_until(lambda: NOTICE not in accessible_bus.labels(app.pid), "the notice to go",
               timeout=20, interval=0.1)
    assert service.beacons(event="escape-seen") == []
