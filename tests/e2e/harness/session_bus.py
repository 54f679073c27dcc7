"""A private D-Bus session bus with a stand-in notification service on it."""

import json
import os
import pathlib
import subprocess
import time

from . import processes

SERVICE = pathlib.Path(__file__).with_name("notification_service.py")


class SessionBus:
    def __init__(self, folder: pathlib.Path):
        folder.mkdir(parents=True, exist_ok=True)
        self.log = folder / "notifications.log"
        # A bus with no activatable services: nothing but what the test starts is on it.
        config = folder / "bus.conf"
        config.write_text(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            f"<busconfig><type>session</type><listen>unix:path={folder / 'bus'}</listen>"
            "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
            "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
        self._daemon = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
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

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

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

    def close(self):
        processes.stop(self._service)
        processes.stop(self._daemon)
