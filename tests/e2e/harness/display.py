"""A virtual display (Xvfb on a free display number) with openbox managing its windows."""

import os
import subprocess
import time

from . import processes


class Display:
    def __init__(self, width=2800, height=1900):
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self._xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number.decode().strip()}"
        self._wm = None

    def env(self):
        return {"DISPLAY": self.name, "GDK_BACKEND": "x11"}

    def start_window_manager(self):
        environment = dict(os.environ, **self.env())
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=environment,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            probe = subprocess.run(["wmctrl", "-m"], env=environment, capture_output=True, text=True)
            if probe.returncode == 0 and "Openbox" in probe.stdout:
                return
            time.sleep(0.1)
        raise RuntimeError("openbox did not start managing the display")

    def close(self):
        for process in (self._wm, self._xvfb):
            processes.stop(process)
