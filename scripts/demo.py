#!/usr/bin/python3
"""`make demo`: the application against the local stand-in for the hosted service that the
end-to-end tests use, for anyone without the real service. Run through
tests/e2e/run-in-namespace.sh (root: private mount and network namespaces).

On a desktop the window opens on the user's display; with no display a virtual one is started,
a screenshot saved and its path printed. Ctrl-C closes the window as a user would."""

import os
import pathlib
import signal
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness.app import Home, RunningApp  # noqa: E402
from harness.display import Display  # noqa: E402
from harness.namespace import StandInNetwork  # noqa: E402
from harness.server import StandInServer, html  # noqa: E402

LINK_STYLE = "display:block;margin:6px 0;font:16px sans-serif"


def demo_link(href, says, target=None):
    target_attr = f' target="{target}"' if target else ""
    return f'<a style="{LINK_STYLE}" href="{href}"{target_attr}>{href} &mdash; {says}</a>'


DASHBOARD = f"""
<div style="position:absolute;left:20px;top:20px;font:16px sans-serif;max-width:1200px">
<h1>Panel de demostración</h1>
<p>This page comes from a local stand-in for https://vornak.es/dashboard/. Each link says what
the window does with it.</p>
{demo_link("https://app.vornak.es/next", "stays in this window (a host of the service)")}
{demo_link("https://refused.example/x", "opens in your browser; this window stays here")}
{demo_link("http://vornak.es/dashboard/", "opens in your browser: plain http, even on the service")}
{demo_link("mailto:soporte@vornak.es", "opens your mail program")}
{demo_link("https://refused.example/x", "does nothing: asks for a new window", target="_blank")}
{demo_link("file:///etc/passwd", "does nothing: a local file is never handed to the desktop")}
<p>Below, a frame from another host (frames.refused.example): it loads inside the page, and
its own links stay inside the frame.</p>
<iframe src="https://frames.refused.example/frame" style="width:700px;height:140px"></iframe>
</div>
"""

FRAME = ('<p style="font:15px sans-serif">A frame from frames.refused.example, embedded by the '
         'dashboard.</p><a style="font:15px sans-serif" href="https://frames.refused.example/next">'
         'https://frames.refused.example/next &mdash; stays in this frame</a>')


def main():
    binary = pathlib.Path(sys.argv[1])
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vornak-demo-"))
    network = StandInNetwork(folder)
    network.install()
    server = StandInServer(network.cert, network.key)
    server.start()
    server.route("vornak.es", "/dashboard/", html(DASHBOARD, "dashboard"))
    server.route("app.vornak.es", "/next", html("<p>app.vornak.es: still in the window</p>"))
    server.route("refused.example", "/x", html("<p>refused.example</p>"))
    server.route("frames.refused.example", "/frame", html(FRAME, "frame"))
    server.route("frames.refused.example", "/next",
                 html("<p style='font:15px sans-serif'>frames.refused.example/next: still in "
                      "the frame</p>", "frame"))
    display = None
    try:
        if os.environ.get("DISPLAY"):
            class UserDisplay:
                name = os.environ["DISPLAY"]

                def env(self):
                    return {"DISPLAY": self.name, "GDK_BACKEND": "x11"}
            screen = UserDisplay()
        else:
            display = screen = Display(1600, 1000)
            display.start_window_manager()
            print(f"no display: started a virtual one on {display.name}")
        home = Home(folder / "home")
        app = RunningApp(binary, screen, home)
        app.window()
        server.wait_for_beacon(event="load", host="vornak.es", timeout=30)
        time.sleep(4)  # let the page paint
        if display is not None:
            shot = ROOT / "build" / "demo-screenshot.png"
            shot.parent.mkdir(parents=True, exist_ok=True)
            os.system(f"DISPLAY={display.name} import -window root '{shot}'")
            print(f"screenshot: {shot}")
        print(f"running; addresses for the default browser are logged in {home.recorder.log}; "
              "Ctrl-C to close the window")
        signal.signal(signal.SIGINT, lambda *_: app.close())
        signal.signal(signal.SIGTERM, lambda *_: app.close())
        while app.process.poll() is None:
            time.sleep(0.2)
        print(f"the application ended with exit code {app.process.returncode}")
        return app.process.returncode
    finally:
        if display is not None:
            display.close()
        server.stop()
        network.remove()


if __name__ == "__main__":
    sys.exit(main())
