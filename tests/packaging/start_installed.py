"""Starts the installed application the way the desktop's menu does, against the local
stand-in for the service, and checks that its window shows the dashboard and that docks can
match it to its launcher. Run inside tests/e2e/run-in-namespace.sh:

    start_installed.py DESKTOP_FILE HOME_FOLDER

Exits with 0 when everything holds; otherwise the failed assertion ends it."""

import configparser
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))

from harness.app import TITLE, Home, RunningApp  # noqa: E402
from harness.display import Display  # noqa: E402
from harness.namespace import StandInNetwork  # noqa: E402
from harness.server import StandInServer, html  # noqa: E402

START_URL = "https://vornak.es/dashboard/"


def main(desktop_file, home_folder):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop_file, encoding="utf-8")
    section = entry["Desktop Entry"]
    command = shlex.split(section["Exec"])
    binary = shutil.which(command[0], path="/usr/local/bin:/usr/bin:/bin")
    assert binary, f"{command[0]} is not on the PATH"

    with tempfile.TemporaryDirectory() as scratch:
        network = StandInNetwork(pathlib.Path(scratch))
        network.install()
        server = StandInServer(network.cert, network.key)
        server.start()
        display = Display()
        app = None
        try:
            display.start_window_manager()
            server.route("vornak.es", "/dashboard/", html("<p>dashboard</p>", "dashboard"))
            app = RunningApp(binary, display, Home(pathlib.Path(home_folder)))
            window = app.window()
            assert app.title() == TITLE
            server.wait_for_beacon(host="vornak.es", event="load", href=START_URL)
            wm_class = subprocess.run(["xprop", "-id", window, "WM_CLASS"], env=app.env,
                                      capture_output=True, text=True, check=True).stdout
            # WM_CLASS = "instance", "class": docks compare the class with StartupWMClass; both
            # are the application id.
            names = [n.strip().strip('"') for n in wm_class.split("=", 1)[1].split(",")]
            assert names == [section["StartupWMClass"]] * 2, wm_class
            time.sleep(0.5)
            app.close()
            assert app.wait() == 0
        finally:
            if app is not None:
                app.stop()
            display.close()
            server.stop()
            network.remove()
    print("started from the installed command:", binary)


if __name__ == "__main__":
    main(*sys.argv[1:])
