"""The Windows executable's start-up roads under Wine, on a virtual display of the test's own:
the dialog for a missing WebView2 runtime, the default window icon, the context thread and
the main window's geometry. The web view itself is tested in test_webview2_engine.py.

One Wine prefix is made per run (wineboot), in a temporary folder of the test's own. The
desktop's default browser inside Wine is a recorder script, so that a link the dialog opens
is observed through Wine's real default-handler mechanism."""

import re
import subprocess
import time

import pefile
import pytest

from harness.build import env_path
from harness.images import ico_entries
from harness.program import finish, install, read_dialog
from harness.texts import DIALOG_TEXT, DOWNLOAD_PAGE, NO_RUNTIME, SETUP_FAILURE
from harness.wine import windows_path
from pngfile import decode_png



def without_icon_group(source, target):
    """A copy of the executable whose icon group is no longer number 32512."""
    pe = pefile.PE(str(source))
    groups = [kind for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries if kind.id == 14]
    (entry,) = [e for kind in groups for e in kind.directory.entries if e.id == 32512]
    entry.struct.Name = 32513
    pe.write(str(target))
    pe.close()
    return target


@pytest.mark.parametrize("dismiss", ["Return", "alt+F4"])
def test_no_runtime_shows_the_dialog_then_exits_101(wine, tmp_path, dismiss):
    exe = install(tmp_path, env_path("VORNAK_EXE"))  # no WebView2Loader.dll beside it
    process = wine.start(exe)
    window = wine.wait_window("^Error$")
    controls = read_dialog(wine, "Error")
    assert ("SysLink", DIALOG_TEXT) in controls
    assert [text for kind, text in controls if kind == "Button"] == ["OK"]
    assert process.poll() is None, "the dialog must wait for the user"

    wine.key(window, dismiss)
    code, stderr = finish(process)
    assert code == 101
    assert SETUP_FAILURE in stderr and NO_RUNTIME in stderr


def test_dialog_link_opens_in_the_default_browser_and_the_dialog_stays(wine, tmp_path):
    wine.browser_log.unlink(missing_ok=True)
    process = wine.start(install(tmp_path, env_path("VORNAK_EXE")))
    window = wine.wait_window("^Error$")
    assert ("SysLink", DIALOG_TEXT) in read_dialog(wine, "Error")  # the dialog is built
    wine.key(window, "Tab")  # from the OK button to the link
    wine.key(window, "Return")
    deadline = time.monotonic() + 30
    while not wine.browser_log.exists() and time.monotonic() < deadline:
        time.sleep(0.25)
    assert wine.browser_log.exists(), f"no browser started\n{wine.describe_processes()}"
    assert wine.browser_log.read_text().split() == [DOWNLOAD_PAGE]
    assert process.poll() is None
    assert wine.xdotool("search", "--name", "^Error$").stdout.split() == [window]

    wine.key(window, "alt+F4")
    code, _ = finish(process)
    assert code == 101


def test_default_window_icon_is_the_32_pixel_image(wine, tmp_path, source_dir):
    out = tmp_path / "icon.rgba"
    result = wine.run(env_path("VORNAK_PROBE"), "icon", out)
    assert result.stdout.split() == ["32", "32"]
    rgba = out.read_bytes()
    assert all(rgba[i] == 255 for i in range(3, len(rgba), 4))
    entry3 = ico_entries((source_dir / "icons" / "icon.ico").read_bytes())[2][6]
    assert decode_png(entry3) == (32, 32, rgba)


def test_without_icon_group_the_icon_is_absent_and_start_up_goes_on(wine, tmp_path):
    probe = without_icon_group(env_path("VORNAK_PROBE"), tmp_path / "probe.exe")
    result = wine.run(probe, "icon", tmp_path / "icon.rgba", check=False)
    assert (result.returncode, result.stdout.strip()) == (3, "absent")

    folder = tmp_path / "app"
    folder.mkdir()
    exe = without_icon_group(env_path("VORNAK_EXE"), folder / "vornak-pro-desktop.exe")
    process = wine.start(exe)
    window = wine.wait_window("^Error$")  # start-up went past the context to the web view
    wine.key(window, "Return")
    code, _ = finish(process)
    assert code == 101


def test_context_thread_reserves_8_mib_and_is_named(wine):
    result = wine.run(env_path("VORNAK_PROBE"), "thread")
    assert result.stdout.split() == [f"reserved={8 * 1024 * 1024}", "name=probe-context"]


def test_context_thread_failure_reports_the_systems_description(wine):
    # No system can reserve 4 EiB of stack: CreateThread fails.
    result = wine.run(env_path("VORNAK_PROBE"), "thread", str(1 << 62), check=False)
    assert result.returncode == 1
    assert re.fullmatch(r"failed: \S.* \(os error [1-9][0-9]*\)", result.stdout.strip())


@pytest.mark.parametrize("where, wait, outcome", [
    ("outside", "until", "ran"),
    ("outside", "for", "ran"),
    # A nested message loop inside an engine callback hangs the engine: refused at once.
    ("inside", "until", "refused"),
    ("inside", "for", "refused"),
    ("after", "until", "ran"),
])
def test_the_event_loop_never_waits_inside_an_engine_callback(wine, where, wait, outcome):
    result = wine.run(env_path("VORNAK_PROBE"), "wait", where, wait, timeout=60)
    assert result.stdout.strip() == outcome


def window_geometry(wine):
    process = subprocess.Popen(["wine", str(env_path("VORNAK_PROBE")), "window"], env=wine.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    wine.processes.append(process)
    line = process.stdout.readline()
    line, title = line.rstrip("\n").split(" title=", 1)
    fields = dict(re.findall(r"(\w+)=(\S+)", line))
    window = wine.wait_window("^Probe ventana")
    wine.key(window, "alt+F4")
    process.wait(timeout=60)
    size = lambda text: tuple(int(v) for v in text.split("x"))
    fields = {k: size(v) if "x" in v else v for k, v in fields.items()}
    return process.returncode, fields | {"title": title}


@pytest.mark.parametrize("dpi", [96, 192])
def test_main_window_size_in_logical_pixels_and_close_exits_0(wine, fake, dpi):
    fake.register("HKLM")  # the window comes with its web view
    wine.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))
    try:
        code, fields = window_geometry(wine)
    finally:
        wine.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", "96")
    scale = dpi / 96
    client, frame = fields["client"], fields["frame"]
    assert client == (round(1320 * scale), round(860 * scale))
    border = (frame[0] - client[0], frame[1] - client[1])
    assert fields["min_track"] == (round(1040 * scale) + border[0], round(680 * scale) + border[1])
    assert fields["title"] == "Probe ventana \u00f1"  # crossed the boundary as UTF-16
    assert fields["icon"] == "1"
    assert code == 0


# Device pixels of a logical size: rounded to the nearest; a size past what the system's int holds
# gives the largest one, not a wrapped or negative number.
@pytest.mark.parametrize("logical, dpi, pixels", [
    ("1320", 96, 1320), ("1320", 144, 1980), ("0.5", 96, 1), ("1e12", 96, 2147483647),
    ("3e9", 192, 2147483647), ("-5", 96, 0), ("nan", 96, 0),
])
def test_window_sizes_become_whole_device_pixels(wine, logical, dpi, pixels):
    result = wine.run(env_path("VORNAK_PROBE"), "scale", logical, str(dpi), check=False)
    assert result.stdout.strip() == str(pixels), (result.returncode, result.stderr)


# Hosts as the Linux build's parser gives them. Wine has no icu.dll, so this runs the
# IdnToAscii fallback; the two agree on these names.
@pytest.mark.parametrize("address, host", [
    ("https://EXAMPLE.com:8080/a", "example.com"),
    ("https://m\u00fcnchen.example/", "xn--mnchen-3ya.example"),
    ("https://\u0444\u043e\u0442\u043e.\u0440\u0444/", "xn--n1aalg.xn--p1ai"),
    # What the URL Standard's options allow and IdnToAscii alone would refuse: empty labels,
    # hyphens in places 3 and 4, labels longer than DNS allows; and the other full stops.
    ("https://a..\u00fc.de/", "a..xn--tda.de"),
    ("https://AB--c.\u00fc.de/", "ab--c.xn--tda.de"),
    ("https://" + "a" * 70 + ".\u00fc.de/", "a" * 70 + ".xn--tda.de"),
    ("https://\u00fc\u3002\u00fc\uff0ede/", "xn--tda.xn--tda.de"),
    # "xn--" labels, checked by the library itself: valid Punycode of a label the system
    # accepts, in any case; anything else fails, even in an all-ASCII host.
    ("https://XN--BCHER-KVA.example/", "xn--bcher-kva.example"),
    ("https://a.xn--mnchen-3ya.\u00fc.de/", "a.xn--mnchen-3ya.xn--tda.de"),
    ("https://xn--a/", None),  # decodes to U+0080, which no label may hold
    ("https://xn--.es/", None),
    ("https://xn--80/", None),
    ("https://xn--abc-.example/", None),  # decodes to plain ASCII
    ("https://xn---9ca.example/", None),  # not the encoding of what it decodes to
    ("https://xn--a.\u00fc.de/", None),
])
def test_international_hosts_become_ascii(wine, address, host):
    result = wine.run(env_path("VORNAK_PROBE"), "host", address, check=False).stdout.strip()
    assert result == (host or "error: invalid international domain name")


def opened_by_default_handler(wine, address, wait):
    """(the probe's report, what reached the default handler) for the opener; `wait` seconds
    at most for the handler, which Wine starts asynchronously."""
    wine.browser_log.unlink(missing_ok=True)
    report = wine.run(env_path("VORNAK_PROBE"), "open", address, check=False).stdout.strip()
    deadline = time.monotonic() + wait
    while not wine.browser_log.exists() and time.monotonic() < deadline:
        time.sleep(0.25)
    opened = wine.browser_log.read_text().split() if wine.browser_log.exists() else []
    return report, opened


@pytest.mark.parametrize("address, handed_over", [
    ("https://Example.COM/a b?q=1#f", "https://example.com/a%20b?q=1#f"),  # the parser's href
    ("mailto:someone@example.com", "mailto:someone@example.com"),
])
def test_opener_hands_the_href_to_the_default_handler(wine, address, handed_over):
    assert opened_by_default_handler(wine, address, wait=30) == ("opened", [handed_over])


@pytest.mark.parametrize("address", ["file:///C:/windows/system32/calc.exe", "vbscript:msgbox(1)"])
def test_opener_refuses_other_schemes_before_the_system(wine, address):
    report, opened = opened_by_default_handler(wine, address, wait=2)
    assert "only http, https, mailto and tel" in report
    assert opened == []


@pytest.mark.parametrize("mode, preset, searched, environment", [
    ("fixed", None, lambda probe: windows_path(probe.parent / "runtime"), "(unset)"),
    ("fixed", "C:\\elsewhere", lambda probe: windows_path(probe.parent / "runtime"),
     "C:\\elsewhere"),
    ("download", None, lambda probe: "(none)", "(unset)"),
    ("download", "C:\\elsewhere", lambda probe: "C:\\elsewhere", "C:\\elsewhere"),
])
def test_fixed_runtime_mode_points_the_search_beside_the_executable(wine, mode, preset, searched,
                                                                     environment):
    """The fixed runtime's folder goes to the runtime search; the process environment, which
    every program the application starts inherits, is left as it was."""
    probe = env_path("VORNAK_PROBE")
    env = dict(wine.env)
    env.pop("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", None)
    if preset is not None:
        env["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = preset
    result = subprocess.run(["wine", str(probe), "engine-folder", mode], env=env,
                            capture_output=True, text=True, timeout=120, check=True)
    assert result.stdout.splitlines()[:2] == [searched(probe), environment]


def test_the_engine_environment_asked_for_before_the_first_window_ends_the_process(wine):
    result = wine.run(env_path("VORNAK_PROBE"), "early-web", check=False)
    assert "returned" not in result.stdout
    assert result.returncode == 101, (result.returncode, result.stdout, result.stderr)
    assert "fatal error: the web engine's environment was asked for before the first window" \
        in result.stderr


def test_a_dll_beside_the_executable_is_never_loaded_by_name(wine, tmp_path):
    """A planted DLL in the executable's folder or the current directory stays unloaded when
    the program asks for it by name: the process searches the system folder only."""
    dll = env_path("VORNAK_FAKE_WEBVIEW2")
    probe = install(tmp_path, env_path("VORNAK_PROBE"), dll)
    by_name = subprocess.run(["wine", str(probe), "load", dll.name], env=wine.env,
                             cwd=probe.parent, capture_output=True, text=True, timeout=120)
    assert by_name.stdout.split() == ["refused"]
    # The same file by its full path loads: it is the search that keeps it out.
    by_path = wine.run(probe, "load", windows_path(probe.parent / dll.name))
    assert by_path.stdout.split() == ["loaded"]
