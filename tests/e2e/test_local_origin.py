"""The application's local origin (app://local) is out of reach of the service's pages: they
can neither embed it, fetch from it nor navigate to it, and nothing goes to the default
handler for it."""

import time

from harness.checks import START_URL
from harness.server import Response

PAGE = """
<img src="/control.png" onload="beacon('control-image', {ok: true})"
     onerror="beacon('control-image', {ok: false})">
<img src="app://local/logo-white.png" onload="beacon('local-image', {ok: true})"
     onerror="beacon('local-image', {ok: false})">
<iframe src="app://local/index.html"></iframe>
<script>
  fetch('app://local/index.html').then(() => beacon('local-fetch', {ok: true}),
                                       () => beacon('local-fetch', {ok: false}));
  setTimeout(() => { location.href = 'app://local/index.html'; }, 300);
  setTimeout(() => { window.open('app://local/'); }, 600);
</script>
"""

def test_service_pages_cannot_reach_the_local_origin(dashboard, service, home):
    # A one-pixel PNG, so that the control shows images load at all.
    control = bytes.fromhex(
        "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
        "1f15c4890000000d49444154789c63f8ffff3f0005fe02fea7d6a4c00000000049454e44ae426082")
    service.route("vornak.es", "/control.png", Response(200, control, {"Content-Type": "image/png"}))
    dashboard(PAGE)
    assert service.wait_for_beacon(event="control-image")["ok"] is True
    assert service.wait_for_beacon(event="local-image")["ok"] is False
    assert service.wait_for_beacon(event="local-fetch")["ok"] is False
    time.sleep(2.5)  # the navigation and the new window were tried at 0.3 s and 0.6 s
    assert home.recorder.entries() == []
    # The window is still on the dashboard, whose document keeps beating; no other top-level
    # page has loaded.
    dashboard_doc = service.beacons(event="load", href=START_URL)[-1]["doc"]
    checked = time.monotonic()
    time.sleep(1)
    assert any(b["time"] > checked for b in service.beacons(doc=dashboard_doc, event="alive"))
    assert {b["href"] for b in service.beacons(event="load", top=True)} == {START_URL}
