"""The page bridge: what pages may ask the shell for, checked at the page.

The dashboard is the real application's; local pages come from a test-only program on the
shell (tests/permissions/probe) that shows a page of the local origin in a window whose label
the test chooses, with the application's own permission table."""

import json
import os
import pathlib
import subprocess
import urllib.parse

import pytest

from harness import processes

REPORT_URL = "https://vornak.es/__beacon"


def refusal(op):
    return f"Command {op} not allowed by ACL"


@pytest.fixture(scope="session")
def probe():
    path = os.environ.get("VORNAK_BRIDGE_PROBE")
    if not path or not pathlib.Path(path).is_file():
        pytest.fail("set VORNAK_BRIDGE_PROBE to the built bridge_probe (ctest does)")
    return pathlib.Path(path)


@pytest.fixture(scope="session")
def operations(probe):
    """Every operation of the catalogue -> whether the table grants it to local pages in main."""
    out = subprocess.run([str(probe), "--operations"], capture_output=True, text=True, check=True)
    ops = dict(line.split("\t") for line in out.stdout.splitlines())
    assert len(ops) == 168
    assert sum(v == "granted" for v in ops.values()) == 92
    return {op: v == "granted" for op, v in ops.items()}


@pytest.fixture
def run_probe(probe, display, home):
    started = []

    def start(label, **query):
        query.setdefault("report", REPORT_URL)
        path = "/probe.html?" + urllib.parse.urlencode(query)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               **home.env(), **display.env()}
        log = open(home.path / f"probe{len(started)}.log", "wb")
        process = subprocess.Popen([str(probe), label, path], env=env, stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL)
        started.append((process, log))
        return process

    yield start
    for process, log in started:
        processes.stop(process)
        log.close()


def bridge_report(service, timeout=60.0):
    return service.wait_for_beacon(timeout=timeout, event="bridge")["report"]


# A remote page's part: call every operation, then post one request straight to the relay's
# event, claiming the local origin and the top frame in every field a page controls.
REMOTE_SCRIPT = """
<script>
(async () => {
  const ops = %s;
  const results = {};
  for (const op of ops) {
    results[op] = await window.shellBridge.call(op, {url: 'app://local/probe.html'}).then(
        (value) => ({ok: true, value}), (error) => ({ok: false, error: String(error)}));
  }
  const forged = await new Promise((resolve) => {
    document.addEventListener('shell-bridge:answer', (e) => {
      const answer = JSON.parse(e.detail);
      if (answer.id === 424242) resolve(answer);
    });
    document.dispatchEvent(new CustomEvent('shell-bridge:request', {detail: JSON.stringify({
      id: 424242, operation: 'window:get-title', args: {}, url: 'app://local/probe.html',
      top: true, page: 'app://local/probe.html'})}));
    setTimeout(() => resolve({timedOut: true}), 5000);
  });
  const report = {results, forged, top: window === window.top,
                  hasBridge: typeof window.shellBridge};
  if (window === window.top) window.beacon('bridge', {report});
  else parent.postMessage(report, '*');
})();
</script>
"""


def remote_script(ops):
    return REMOTE_SCRIPT % json.dumps(sorted(ops))


def assert_all_refused(results, ops):
    assert sorted(results) == sorted(ops)
    wrong = {op: r for op, r in results.items() if r != {"ok": False, "error": refusal(op)}}
    assert wrong == {}


def test_the_dashboard_is_refused_every_operation(dashboard, service, operations):
    app = dashboard(remote_script(operations))
    report = bridge_report(service)
    assert report["hasBridge"] == "object" and report["top"] is True
    assert_all_refused(report["results"], operations)
    assert {"opener:open-url", "opener:open-path", "opener:reveal-item"} <= set(report["results"])
    assert report["forged"] == {"id": 424242, "ok": False,
                                "error": refusal("window:get-title")}
    # Nothing happened to the window.
    assert app.process.poll() is None
    assert len(app.windows()) == 1


def test_a_local_page_in_main_may_read_but_not_change(run_probe, service, operations, display):
    process = run_probe("main", ops=",".join(operations), scenario="1")
    report = bridge_report(service)
    sweep = report["sweep"]
    assert sorted(sweep) == sorted(operations)
    for op, granted in operations.items():
        if not granted:
            assert sweep[op] == {"ok": False, "error": refusal(op)}, op
        elif op.startswith("tray:"):
            assert sweep[op] == {"ok": False, "error": "service not found: tray"}, op
        else:
            assert sweep[op].get("error") != refusal(op), op

    s = report["scenario"]
    ok = lambda name: s[name]["value"] if s[name]["ok"] else pytest.fail(f"{name}: {s[name]}")
    assert ok("app:get-name") == "Vornak Pro Desktop"
    assert ok("app:get-version") == "0.2.0"
    assert ok("app:get-identifier") == "es.vornak.desktop"
    assert ok("app:supports-multiple-windows") is True
    assert ok("window:list") == ["main"]
    assert ok("window:get-title") == "bridge probe"
    assert ok("window:get-scale-factor") == 1
    assert ok("window:get-inner-size") == {"width": 800, "height": 600}
    assert ok("window:is-visible") is True
    monitors = ok("window:list-monitors")
    assert len(monitors) >= 1 and monitors[0]["size"]["width"] > 0
    assert ok("window:get-primary-monitor")["size"] == monitors[0]["size"]
    assert ok("webview:list") == [{"label": "main", "window": "main"}]
    assert ok("webview:get-size") == {"width": 800, "height": 600}
    for op in ("window:set-title", "window:close", "window:hide", "app:exit", "opener:open-url"):
        assert s[op] == {"ok": False, "error": refusal(op)}
    assert s["tray:create"] == {"ok": False, "error": "service not found: tray"}

    assert ok("join") == "a/c.txt"
    assert ok("extname") == "gz"
    for name, op in (("fromBytes", "from-bytes"), ("fromFile", "from-file")):
        assert not s[name]["ok"]
        assert "needs image decoding support" in s[name]["error"], s[name]
        assert op in s[name]["error"]
    assert isinstance(ok("fromRgba"), int)
    assert ok("imageSize") == {"width": 2, "height": 1}
    assert ok("imageRgba") == [1, 2, 3, 4, 5, 6, 7, 8]
    assert ok("release") is None
    assert s["afterRelease"] == {"ok": False, "error": "no such image"}

    items = ok("menuItems")
    assert [(i["kind"], i["text"]) for i in items] == [("submenu", "File")]
    assert ok("menuFind")["itemId"] == "hello"
    assert ok("setText") is None and ok("getText") == "Hello again"
    assert ok("appMenu") is None
    assert ok("popup") is None
    assert s["helpMenu"] == {"ok": False,
                             "error": "menu:set-as-help-menu is only available on macOS"}

    assert isinstance(ok("listen"), int)
    assert ok("emit") == 1
    assert s["received"] == {"event": "probe-ping", "payload": {"n": 5}}

    assert ok("toggle") is None
    assert s["maximisedAfter"]["value"] is not s["maximisedBefore"]["value"]
    # The refused close and hide left the window alone, and the popup menu is a native surface
    # of its own next to the window.
    assert process.poll() is None
    surfaces = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                              env={**os.environ, **display.env()}, capture_output=True, text=True)
    assert len(surfaces.stdout.split()) >= 2, surfaces


def test_a_local_page_in_another_window_is_refused_everything(run_probe, service, operations):
    process = run_probe("settings", ops=",".join(operations))
    report = bridge_report(service)
    assert_all_refused(report["sweep"], operations)
    assert process.poll() is None


def test_a_remote_iframe_in_a_local_page_is_refused_even_when_forging(run_probe, service,
                                                                     operations):
    from harness.server import html
    service.route("frames.refused.example", "/frame.html", html(remote_script(operations), "frame"))
    run_probe("main", ops="window:get-title",
              frame="https://frames.refused.example/frame.html")
    report = bridge_report(service)
    # The local top frame itself is let through ...
    assert report["sweep"]["window:get-title"] == {"ok": True, "value": "bridge probe"}
    # ... its remote iframe is not, whatever it claims.
    frame = report["frame"]
    assert frame.get("timedOut") is None, frame
    assert frame["top"] is False and frame["hasBridge"] == "object"
    assert_all_refused(frame["results"], operations)
    assert frame["forged"] == {"id": 424242, "ok": False, "error": refusal("window:get-title")}
