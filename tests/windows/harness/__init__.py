"""Harness of the tests that run Windows programs under Wine: the Windows executable's tests
(tests/windows/, whose conftest.py builds its fixtures from these modules) and the installer's
(tests/packaging/test_windows_installer.py).

Modules:
  build         - the programs of the build under test, named by the environment;
  wine          - a Wine prefix of the test's own on a virtual display: programs run to their
                  end or started, the registry, path conversion, xdotool, waits;
  fake_runtime  - the test engine DLL (fake_runtime/) installed as a WebView2 runtime, its
                  record of what the program asked of it, and the commands that raise events;
  program       - the executable installed, started, closed, on its start page, and what it
                  left behind (the browser's log, the fatal-error log, dialogs);
  texts         - the program's own texts;
  images        - the ICO files the executable's icon is made of (PNG files are read with
                  scripts/pngfile.py).

The modules import each other relatively only: the Windows tests import this package as
`harness` (their folder is on sys.path), the installer's test as well, with tests/windows put
first on its path. The end-to-end harness (tests/e2e/harness/) is reached as `e2e.harness`
with tests/ on sys.path, never as `harness`.
"""
