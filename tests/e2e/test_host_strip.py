"""Whose page it is: while the window's top document is not the service's, a strip above the
page names its host; the window's title stays the application's."""

import time

from harness.app import TITLE
from harness.server import center_of, html, link
from harness.checks import wait_until
from harness.frames import QUIET

PARTNER = "js.stripe.com"


def test_a_partner_page_as_the_top_document_gets_the_host_strip(dashboard, service,
                                                                 accessible_bus):
    service.route(PARTNER, "/pago", html("<p>Pago</p>", title="vornak.es"))
    # The dashboard shows a frame of the partner: a frame is no top document.
    frame = (f'<iframe src="https://{PARTNER}/pago" style="position:absolute;left:0;top:100px;'
             f'width:600px;height:200px;border:0"></iframe>')
    app = dashboard(link(0, f"https://{PARTNER}/pago") + frame, extra_env=accessible_bus.env())
    service.wait_for_beacon(event="load", host=PARTNER, top=False)
    time.sleep(QUIET)
    assert PARTNER not in accessible_bus.labels(app.pid)

    since = time.monotonic()
    app.click(*center_of(0))
    service.wait_for_beacon(event="load", host=PARTNER, top=True, after=since)
    wait_until(lambda: PARTNER in accessible_bus.labels(app.pid),
               lambda _: f"the strip; the window shows {accessible_bus.labels(app.pid)}",
               timeout=20, interval=0.1)
    assert app.title() == TITLE
