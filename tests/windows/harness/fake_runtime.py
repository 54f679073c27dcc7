"""The test engine DLL (fake_runtime/) installed as a WebView2 runtime would be, its record of
what the program asked of it, and the command file that raises its events."""

import json
import shutil
import time
from pathlib import Path

import pytest

from .build import env_path
from .wine import windows_path

# The WebView2 runtime's client id in Edge Update's registry keys.
RUNTIME_CLIENT = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
FAKE_VERSION = "138.0.3351.48"  # the fake engine DLL's own version resource


class FakeRuntime:
    """The test-only engine DLL (fake_runtime/), installed as a runtime would be, with the
    record of what the program asked of it and the command file that raises its events."""

    def __init__(self, wine, root):
        self.wine = wine
        self.root = root
        self.log = root / "engine.log"
        self.commands = root / "engine.commands"
        self.registered = []
        self.planted = []
        self.sent = 0

    def env(self):
        self.log.unlink(missing_ok=True)
        self.commands.write_text("")
        self.sent = 0
        return {"VORNAK_FAKE_WEBVIEW2_LOG": windows_path(self.log),
                "VORNAK_FAKE_WEBVIEW2_COMMANDS": windows_path(self.commands)}

    def lay_out(self, folder):
        """folder\\EBWebView\\x64\\EmbeddedBrowserWebView.dll, as a runtime's folder holds it."""
        engine = folder / "EBWebView" / "x64"
        engine.mkdir(parents=True, exist_ok=True)
        shutil.copy(env_path("VORNAK_FAKE_WEBVIEW2"), engine / "EmbeddedBrowserWebView.dll")
        return engine / "EmbeddedBrowserWebView.dll"

    def register(self, hive, version=FAKE_VERSION, name="installed", folder_value=True):
        """An Evergreen runtime of `version`, per machine (HKLM) or per user (HKCU), where
        Edge Update records it: its version (`pv` under Clients; the machine's in the 32-bit
        registry view, the user's hive has one view) and, with `folder_value`, its folder
        (`EBWebView` under ClientState) in a folder of the test's. Without `folder_value` the
        runtime is laid out where installations put it instead. Returns the engine DLL's
        Windows path."""
        if folder_value:
            folder = self.root / name / hive / "Application" / version
            dll = windows_path(self.lay_out(folder))
        else:
            root, windows_root = self.install_root(hive)
            folder = root / version
            self.lay_out(folder)
            dll = rf"{windows_root}\{version}\EBWebView\x64\EmbeddedBrowserWebView.dll"
        base = rf"{hive}\SOFTWARE\Microsoft\EdgeUpdate"
        values = [(rf"{base}\Clients\{RUNTIME_CLIENT}", "pv", version)]
        if folder_value:
            values.append((rf"{base}\ClientState\{RUNTIME_CLIENT}", "EBWebView",
                           windows_path(folder)))
        for key, value_name, value in values:
            self.set_value(hive, key, value_name, value)
        return dll

    def set_value(self, hive, key, name, value):
        view = ["/reg:32"] if hive == "HKLM" else []
        self.wine.set_registry(key, name, "REG_SZ", value, wait=False, view=view)
        self.registered.append((key, view))

    def install_root(self, hive):
        """Where installations put the runtime's versions: (Unix path, Windows path)."""
        windows = self.wine.expand("%ProgramFiles(x86)%" if hive == "HKLM" else "%LOCALAPPDATA%")
        root = Path(self.wine.unix(windows)) / "Microsoft" / "EdgeWebView" / "Application"
        self.planted.append(root)
        return root, windows + r"\Microsoft\EdgeWebView\Application"

    def unregister(self):
        for key, view in self.registered:
            self.wine.delete_registry(key, view)
        self.registered = []
        for root in self.planted:
            shutil.rmtree(root, ignore_errors=True)
        self.planted = []

    def fixed(self, name="fixed"):
        """A fixed-version runtime folder; the program finds it through the environment."""
        folder = self.root / name
        return folder, self.lay_out(folder)

    def records(self):
        if not self.log.exists():
            return []
        lines = self.log.read_text(encoding="utf-8").splitlines()
        return [json.loads(line) for line in lines if line.endswith("}")]

    def calls(self, name):
        return [r for r in self.records() if r["kind"] == "call" and r["name"] == name]

    def events(self, name):
        return [r for r in self.records() if r["kind"] == "event" and r["name"] == name]

    def wait_for(self, predicate, timeout=60, what="the engine record"):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [r for r in self.records() if predicate(r)]
            if found:
                return found
            time.sleep(0.1)
        pytest.fail(f"no {what} within {timeout} s")

    def wait_until(self, condition, timeout=60, what="the engine's state"):
        """Polls `condition()`, which reads the records itself, until it returns something true;
        returns that."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if result := condition():
                return result
            time.sleep(0.1)
        pytest.fail(f"no {what} within {timeout} s")

    def wait_call(self, name, timeout=60):
        return self.wait_for(lambda r: r["kind"] == "call" and r["name"] == name, timeout,
                             what=f"call of {name}")

    def send(self, *fields, timeout=30):
        """Raises an event in the running program and waits until the engine has handled it;
        returns the records the command produced."""
        before = len(self.records())
        with open(self.commands, "a", encoding="utf-8") as commands:
            commands.write("\t".join(map(str, fields)) + "\n")
        self.sent += 1
        done = self.wait_for(lambda r: r["kind"] == "done" and r["seq"] == self.sent, timeout,
                             what=f"answer to {fields[0]}")
        assert done[0]["understood"], f"the fake engine did not understand {fields}"
        records = self.records()
        end = records.index(done[0])
        return records[before:end]
