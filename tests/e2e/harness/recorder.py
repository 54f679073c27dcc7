"""A program registered as the desktop's default handler, through the desktop's own
mechanism (a .desktop file and mimeapps.list in the test's XDG folders), that logs each
address it is started with: the addresses of some schemes, and the file:// addresses of PDF
files and folders."""

import pathlib
import time

# Schemes the recorder claims: the ones the application may hand over, and ones it must never
# hand over (so that a wrong hand-over shows up in the log instead of going nowhere).
SCHEMES = ["http", "https", "mailto", "tel", "vornak-test", "smb", "ms-msdt", "search-ms",
           "ftp", "app"]
# Files it opens: what the tests download, the folder they land in, and plain text (so that a
# local file's address handed over by mistake shows up in the log too).
FILE_TYPES = ["application/pdf", "inode/directory", "text/plain"]


class Recorder:
    def __init__(self, home: pathlib.Path):
        self.log = home / "recorder.log"
        data_home = home / ".local" / "share"
        config_home = home / ".config"
        applications = data_home / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        config_home.mkdir(parents=True, exist_ok=True)
        program = home / "recorder.sh"
        program.write_text("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + str(self.log) + "'\n")
        program.chmod(0o755)
        types = [f"x-scheme-handler/{s}" for s in SCHEMES] + FILE_TYPES
        mime_types = ";".join(types) + ";"
        (applications / "recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Recorder\n"
            f"Exec={program} %u\nMimeType={mime_types}\nNoDisplay=true\n")
        (config_home / "mimeapps.list").write_text(
            "[Default Applications]\n" +
            "".join(f"{t}=recorder.desktop\n" for t in types))

    def entries(self):
        if not self.log.exists():
            return []
        return [line for line in self.log.read_text().splitlines() if line]

    def wait_for(self, address, timeout=30.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if address in self.entries():
                return
            time.sleep(0.05)
        raise AssertionError(f"the default handler never got {address!r}; it got {self.entries()}")

    def clear(self):
        if self.log.exists():
            self.log.unlink()
