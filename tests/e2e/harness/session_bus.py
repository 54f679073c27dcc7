"""A private D-Bus session bus with a stand-in notification service on it and, on demand, the
desktop's accessibility bus (what screen readers read the application's widgets through)."""

import json
import os
import pathlib
import signal
import subprocess
import time

from . import processes
from .desktop import descendants

SERVICE = pathlib.Path(__file__).with_name("notification_service.py")
A11Y_SERVICE = pathlib.Path("/usr/share/dbus-1/services/org.a11y.Bus.service")
# Prints the labels, buttons and menu items of the application (its pid is the argument) as a
# JSON list of [role, name, x, y, width, height], the box in the window's coordinates.
WIDGETS_SCRIPT = """
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

ROLES = {Atspi.Role.LABEL: "label", Atspi.Role.PUSH_BUTTON: "button",
         Atspi.Role.MENU_ITEM: "menu item"}

def walk(node, found, depth=0):
    if node is None or depth > 40:
        return
    try:
        role = ROLES.get(node.get_role())
        if role:
            box = node.get_extents(Atspi.CoordType.WINDOW)
            found.append([role, node.get_name(), box.x, box.y, box.width, box.height])
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), found, depth + 1)
    except Exception:
        pass

# A busy application answers late: the library's own limit (under a second) would drop
# its widgets from the answer.
Atspi.set_timeout(30000, 30000)
found = []
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_process_id() == int(sys.argv[1]):
        walk(app, found)
print(json.dumps(found))
"""


class SessionBus:
    def __init__(self, folder: pathlib.Path, accessibility=False):
        self.accessibility_address = None
        folder.mkdir(parents=True, exist_ok=True)
        services = folder / "services"
        services.mkdir(exist_ok=True)
        if accessibility:
            (services / A11Y_SERVICE.name).write_bytes(A11Y_SERVICE.read_bytes())
        self.log = folder / "notifications.log"
        # Nothing but what the test starts, or asks for, is on the bus.
        config = folder / "bus.conf"
        config.write_text(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            f"<busconfig><type>session</type><listen>unix:path={folder / 'bus'}</listen>"
            f"<servicedir>{services}</servicedir>"
            "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
            "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
        # The services the bus starts keep their sockets in a folder of this bus: the
        # accessibility bus of a test that is ending must not take the next one's place.
        runtime = folder / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        self._daemon = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
            env=dict(os.environ, XDG_RUNTIME_DIR=str(runtime)), stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self.address = self._daemon.stdout.readline().strip()
        if not self.address:
            processes.stop(self._daemon)
            raise RuntimeError("dbus-daemon did not start")
        self._service = subprocess.Popen(
            ["/usr/bin/python3", str(SERVICE), str(self.log)], env=dict(os.environ, **self.env()),
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        if self._service.stdout.readline().strip() != "ready":
            self.close()
            raise RuntimeError("the stand-in notification service did not start")
        if accessibility:
            self.accessibility_address = self._start_accessibility_bus()

    def _start_accessibility_bus(self):
        """Starts the accessibility bus and returns its address, which the application and the
        reader are given: left to find it themselves, both would read the display's record of
        it, which names whichever test's bus started last."""
        reply = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
             "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
            env=dict(os.environ, **self.env()), capture_output=True, text=True, timeout=120)
        address = reply.stdout.strip().removeprefix("('").removesuffix("',)")
        if reply.returncode != 0 or not address:
            self.close()
            raise RuntimeError(f"the accessibility bus did not start: {reply.stderr}")
        return address

    def env(self):
        env = {"DBUS_SESSION_BUS_ADDRESS": self.address}
        if self.accessibility_address:
            env["AT_SPI_BUS_ADDRESS"] = self.accessibility_address
        return env

    def notifications(self):
        if not self.log.exists():
            return []
        return [json.loads(line) for line in self.log.read_text().splitlines() if line]

    def wait_for_notification(self, timeout=20.0, **match):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [n for n in self.notifications()
                     if all(n.get(k) == v for k, v in match.items())]
            if found:
                return found[0]
            time.sleep(0.1)
        raise AssertionError(f"no notification {match}; the service got {self.notifications()}")

    def click(self, ident):
        """The user clicks the notification."""
        subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                        "--object-path", "/org/freedesktop/Notifications",
                        "--method", "test.StandIn.Notifications.Click", str(ident)],
                       env=dict(os.environ, **self.env()), check=True, capture_output=True)

    def widgets(self, pid):
        """The labels, buttons and menu items that process `pid` shows, read through the
        accessibility bus: dicts of role ("label", "button" or "menu item"), name, and x, y, width, height in the
        window."""
        # The accessibility bus starts when the application first asks for it; until then
        # (and while a previous test's bus is still going) it cannot be read.
        deadline = time.monotonic() + 60
        while True:
            out = subprocess.run(["/usr/bin/python3", "-c", WIDGETS_SCRIPT, str(pid)],
                                 env=dict(os.environ, **self.env()), capture_output=True,
                                 text=True, timeout=120)
            if out.returncode == 0:
                break
            if time.monotonic() > deadline:
                raise RuntimeError(f"the accessibility bus could not be read: {out.stderr}")
            time.sleep(0.2)
        keys = ("role", "name", "x", "y", "width", "height")
        return [dict(zip(keys, widget)) for widget in json.loads(out.stdout or "[]")]

    def labels(self, pid):
        """The texts of the labels that process `pid` shows."""
        return [w["name"] for w in self.widgets(pid) if w["role"] == "label"]

    def close(self):
        processes.stop(self._service)
        # Services the bus started (the accessibility bus and its registry) end with it.
        started = descendants(self._daemon.pid)
        processes.stop(self._daemon)
        for pid, _ in started:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
