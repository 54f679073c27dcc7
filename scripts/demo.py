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
from harness.server import StandInServer, html, link  # noqa: E402

DASHBOARD = """
<div style="position:absolute;left:20px;top:100px;font:16px sans-serif;max-width:900px">
<h1>Panel de demostración</h1>
<p>This page comes from a local stand-in for https://vornak.es/dashboard/. Links to the
service and its sign-in and payment partners stay in this window; any other address goes to
your default browser; links that ask for a new window do nothing.</p>
</div>
""" + link(0, "https://app.vornak.es/next") + link(1, "https://refused.example/x") + \
    link(2, "https://refused.example/x", target="_blank") + link(3, "mailto:soporte@vornak.es")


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
