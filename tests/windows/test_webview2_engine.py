"""The Windows executable with its web view, under Wine on a virtual display, against the
test-only engine (fake_runtime/): how it finds and loads the runtime, where it puts the web
view, and what it decides when the page navigates, opens windows, posts messages, loads the
local origin, downloads, meets an authentication challenge, asks for a permission or loses a
process. The engine records every call the program makes and raises the events the tests
write to it (see fake_runtime/engine.cpp); no page is loaded or run.

What reaches the desktop's default browser is observed through Wine's real default-handler
mechanism: a recorder script registered as Wine's browser."""

import base64
import json
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from harness.build import env_path
from harness.fake_runtime import RUNTIME_CLIENT, FakeRuntime
from harness.program import (IDENTIFIER, START_URL, close, fatal_log, finish, local_app_data,
                             opened, read_dialog, running_program, start, wait_started)
from harness.texts import DIALOG_TEXT, NO_RUNTIME, SETUP_FAILURE, TITLE, text
from harness.wine import windows_path
LOCAL = "app://local"

PERMISSION_NOTIFICATIONS, PERMISSION_CAMERA, PERMISSION_GEOLOCATION = 4, 2, 3
STATE_DEFAULT, STATE_DENY = 0, 2
E_FAIL, INVALID_STATE = "0x80004005", "0x8007139F"  # HRESULT_FROM_WIN32(ERROR_INVALID_STATE)
DEPENDENCY = "EngineDependency.dll"  # a DLL the engine loads by name, as it does its own
E_ABORT, FILE_NOT_FOUND = "0x80004004", "0x80070002"  # HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
RENDER_PROCESS_EXITED, BROWSER_PROCESS_EXITED = 1, 0
RENDER_PROCESS_UNRESPONSIVE, FRAME_RENDER_PROCESS_EXITED, GPU_PROCESS_EXITED = 2, 3, 6
CONTEXT_DOCUMENT, CONTEXT_SCRIPT, CONTEXT_IMAGE, CONTEXT_FETCH = 1, 6, 3, 8


def refusal(op):
    return f"Command {op} not allowed by ACL"


def request(op, id=1, **args):
    return json.dumps({"id": id, "operation": op, "args": args})


TOP_ONLY = "event listeners can only be added by the top frame"


def same_path(a, b):
    return a.replace("/", "\\").lower() == b.replace("/", "\\").lower()


# --- Finding and loading the runtime ----------------------------------------------------

@pytest.mark.parametrize("hives, fixed, used, folder_value", [
    (["HKLM"], False, "HKLM", True),
    (["HKCU"], False, "HKCU", True),
    (["HKCU", "HKLM"], False, "HKLM", True),  # the machine's runtime before the user's
    # Only the documented version value: the runtime is where installations put it.
    (["HKLM"], False, "HKLM", False),
    (["HKCU"], False, "HKCU", False),
    ([], True, "fixed", True),
    (["HKLM"], True, "fixed", True),  # the fixed-version folder wins over an installed runtime
])
def test_the_runtime_is_found_and_loaded_through_each_route(wine, fake, app, hives, fixed, used,
                                                             folder_value):
    engines = {hive: fake.register(hive, folder_value=folder_value) for hive in hives}
    extra = {"VORNAK_FAKE_WEBVIEW2_DEPENDENCY": DEPENDENCY}
    if fixed:
        folder, fixed_dll = fake.fixed()
        engines["fixed"] = windows_path(fixed_dll)
        extra["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = windows_path(folder)
    # The engine's own DLLs beside it, and a planted copy beside the executable.
    for engine in engines.values():
        unix = Path(wine.run("winepath", "-u", engine).stdout.strip())
        shutil.copy(unix, unix.parent / DEPENDENCY)
    shutil.copy(env_path("VORNAK_FAKE_WEBVIEW2"), Path(app).parent / DEPENDENCY)
    process = start(wine, fake, app, extra)
    (created,) = fake.wait_call("CreateWebViewEnvironmentWithOptionsInternal")
    assert same_path(created["engine_path"], engines[used])
    # The engine loads its own DLLs by name from its folder, and nothing from elsewhere.
    assert same_path(created["dependency"], engines[used].rsplit("\\", 1)[0] + "\\" + DEPENDENCY)
    assert created["runtime_type"] == (1 if used == "fixed" else 0)
    assert created["apartment"] == "STA"
    # Cookies (sign-in) must outlive the process, and Program Files is not writable.
    assert same_path(created["user_data_folder"], local_app_data(wine) + "\\" + IDENTIFIER)
    wait_started(fake)
    assert close(fake, process)[0] == 0


@pytest.mark.parametrize("setup", ["nothing", "an old runtime", "a key without its folder",
                                   "a version of 0.0.0.0", "a folder without a version",
                                   "a fixed folder without the engine",
                                   "an engine that does not load", "an engine that finds none"])
def test_without_a_usable_runtime_the_dialog_shows_then_exit_101(wine, fake, app, tmp_path,
                                                                  setup):
    extra = {}
    if setup == "an old runtime":
        fake.register("HKLM", version="86.0.616.0")
    elif setup == "a key without its folder":
        fake.register("HKLM")
        shutil.rmtree(fake.root / "installed")
    elif setup == "a version of 0.0.0.0":
        # What an uninstalled runtime may leave behind, its folder still on disk.
        fake.register("HKLM")
        fake.set_value("HKLM", rf"HKLM\SOFTWARE\Microsoft\EdgeUpdate\Clients\{RUNTIME_CLIENT}",
                       "pv", "0.0.0.0")
    elif setup == "a folder without a version":
        fake.register("HKCU")
        fake.wine.run("reg", "delete",
                      rf"HKCU\SOFTWARE\Microsoft\EdgeUpdate\Clients\{RUNTIME_CLIENT}", "/f")
    elif setup == "a fixed folder without the engine":
        (tmp_path / "empty").mkdir()
        extra["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = windows_path(tmp_path / "empty")
    elif setup == "an engine that does not load":
        # Found where the registry says, but damaged (or half-updated): not a loadable library.
        engine = Path(wine.run("winepath", "-u", fake.register("HKLM")).stdout.strip())
        engine.write_bytes(b"MZ" + bytes(1022))
    elif setup == "an engine that finds none":
        fake.register("HKLM")
        extra |= {"VORNAK_FAKE_WEBVIEW2_FAIL": "environment",
                  "VORNAK_FAKE_WEBVIEW2_FAIL_CODE": FILE_NOT_FOUND}
    process = start(wine, fake, app, extra)
    window = wine.wait_window("^Error$")
    assert ("SysLink", DIALOG_TEXT) in read_dialog(wine, "Error")
    wine.key(window, "Return")
    code, stderr = finish(process)
    assert code == 101
    assert SETUP_FAILURE in stderr and NO_RUNTIME in stderr
    asked_engine = setup == "an engine that finds none"
    assert len(fake.calls("CreateWebViewEnvironmentWithOptionsInternal")) == int(asked_engine)
    (entry,) = fatal_log(wine).read_text(encoding="utf-8").splitlines()[-1:]
    runtime = "138.0.3351.48" if asked_engine else "none found"
    assert f" version 0.2.0 runtime {runtime}: " in entry and NO_RUNTIME in entry


@pytest.mark.parametrize("failing, times, code, environments, controllers", [
    # Once: tried again from a new environment, and the window opens.
    ("controller", 1, E_FAIL, 2, 2),
    ("environment", 1, E_FAIL, 2, 1),
    # Every time: 101 once the attempts are spent, each attempt's failure in the report.
    ("controller", None, E_FAIL, 5, 5),
    ("environment", None, E_FAIL, 5, 0),
    # The engine's E_ABORT is a failure like any other, never taken for the program's exit.
    ("environment", None, E_ABORT, 5, 0),
    # Another environment runs on the user data folder with other options: not retried.
    ("controller", None, INVALID_STATE, 1, 1),
])
def test_a_failed_creation_is_tried_again_before_it_ends_with_101(wine, fake, app, failing,
                                                                   times, code, environments,
                                                                   controllers):
    fake.register("HKLM")
    log = fatal_log(wine)
    log.unlink(missing_ok=True)
    extra = {"VORNAK_FAKE_WEBVIEW2_FAIL": failing, "VORNAK_FAKE_WEBVIEW2_FAIL_CODE": code}
    if times is not None:
        extra["VORNAK_FAKE_WEBVIEW2_FAIL_TIMES"] = str(times)
    process = start(wine, fake, app, extra)
    if times is not None:
        wait_started(fake)
        assert close(fake, process)[0] == 0
        assert not log.exists()
    else:
        code_, stderr = finish(process)
        assert code_ == 101
        assert SETUP_FAILURE in stderr
        attempts = environments if failing == "environment" else controllers
        assert stderr.count(f"[HRESULT {code}]") == attempts
        # The same report, for a user who started the program from the Start menu.
        (entry,) = log.read_text(encoding="utf-8").splitlines()
        assert " version 0.2.0 runtime 138.0.3351.48: " in entry
        assert entry.count(f"[HRESULT {code}]") == stderr.count(f"[HRESULT {code}]")
    assert len(fake.calls("CreateWebViewEnvironmentWithOptionsInternal")) == environments
    assert len(fake.calls("ICoreWebView2Environment.CreateCoreWebView2Controller")) == controllers


@pytest.mark.parametrize("event", ["NavigationStarting", "ScriptDialogOpening",
                                   "BasicAuthenticationRequested", "WebResourceRequested"])
def test_a_guard_the_engine_will_not_install_stops_the_view_being_made(wine, fake, app, event):
    """A handler that is not there is a guard that is not there: the window does not open on a
    view without it, and the program ends with the fatal report."""
    fake.register("HKLM")
    log = fatal_log(wine)
    log.unlink(missing_ok=True)
    process = start(wine, fake, app, {"VORNAK_FAKE_WEBVIEW2_REFUSE_HANDLER": event})
    code, stderr = finish(process)
    assert code == 101
    assert "the web view refused an event handler" in stderr and f"[HRESULT {E_FAIL}]" in stderr
    assert "the web view refused an event handler" in log.read_text(encoding="utf-8")
    assert fake.calls("ICoreWebView2.Navigate") == []
    (closed,) = fake.calls("ICoreWebView2Controller.Close")
    assert closed["handlers_left"] == ""


def test_a_retry_uses_the_runtime_installed_meanwhile(wine, fake, app):
    first = fake.register("HKLM")
    # The runtime updates itself when creation fails; only the new version starts.
    updated = fake.root / "installed" / "HKLM" / "Application" / "139.0.3405.78"
    engine = windows_path(fake.lay_out(updated))
    process = start(wine, fake, app, {"VORNAK_FAKE_WEBVIEW2_FAIL": "environment",
                                      "VORNAK_FAKE_WEBVIEW2_UPDATE_TO": windows_path(updated)})
    wait_started(fake)
    assert fake.events("engine.Updated")
    created = fake.calls("CreateWebViewEnvironmentWithOptionsInternal")
    assert [same_path(c["engine_path"], first) for c in created] == [True, False]
    assert same_path(created[-1]["engine_path"], engine)
    assert close(fake, process)[0] == 0


@pytest.mark.parametrize("extra, waiting_on", [
    # The engine has not answered yet: the environment, then the controller.
    ({"VORNAK_FAKE_WEBVIEW2_HOLD": "environment"}, "CreateWebViewEnvironmentWithOptionsInternal"),
    ({"VORNAK_FAKE_WEBVIEW2_HOLD": "controller"},
     "ICoreWebView2Environment.CreateCoreWebView2Controller"),
    # Between two attempts, while the failed one's delay runs.
    ({"VORNAK_FAKE_WEBVIEW2_FAIL": "controller"},
     "ICoreWebView2CreateCoreWebView2ControllerCompletedHandler.Invoke"),
])
def test_an_exit_while_the_web_view_is_made_ends_with_0_and_no_report(wine, fake, app, extra,
                                                                        waiting_on):
    fake.register("HKLM")
    log = fatal_log(wine)
    log.unlink(missing_ok=True)
    process = start(wine, fake, app, extra)
    fake.wait_for(lambda r: r["name"] == waiting_on, what=waiting_on)
    fake.send("quit", 0)
    code, stderr = finish(process)
    assert (code, stderr.strip()) == (0, "")
    assert not log.exists()


# --- The web view in the window ---------------------------------------------------------

def last_bounds(fake):
    put = fake.calls("ICoreWebView2Controller.put_Bounds") + \
        fake.calls("ICoreWebView2Controller.SetBoundsAndZoomFactor")
    assert put, "the web view was never placed"
    record = put[-1]
    return ((record["left"], record["top"], record["right"], record["bottom"]),
            (record["client_width"], record["client_height"]))


@pytest.mark.parametrize("dpi", [96, 192])
def test_the_web_view_fills_the_client_area_and_follows_a_resize(wine, fake, app, dpi):
    fake.register("HKLM")
    wine.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))
    process = None
    try:
        process = start(wine, fake, app)
        wait_started(fake)
        scale = dpi / 96
        bounds, client = last_bounds(fake)
        assert client == (round(1320 * scale), round(860 * scale))
        assert bounds == (0, 0, *client)
        shown = [c["visible"] for c in fake.calls("ICoreWebView2Controller.put_IsVisible")]
        assert shown and all(shown)

        fake.send("resize", round(1500 * scale), round(1000 * scale))
        fake.wait_for(lambda r: r["name"] == "ICoreWebView2Controller.put_Bounds"
                      and (r["client_width"], r["client_height"]) != client,
                      what="bounds after the resize")
        bounds, resized = last_bounds(fake)
        assert resized != client and bounds == (0, 0, *resized)

        fake.send("move", 40, 30)
        fake.wait_call("ICoreWebView2Controller.NotifyParentWindowPositionChanged")
        assert close(fake, process)[0] == 0
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait(timeout=30)
        wine.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", "96")


def test_closing_the_window_closes_the_web_view_first_and_exits_0(wine, fake, app):
    fake.register("HKLM")
    process = start(wine, fake, app)
    wait_started(fake)
    fake.send("close")
    code, _ = finish(process)
    assert code == 0
    (closed,) = fake.calls("ICoreWebView2Controller.Close")
    assert closed["parent_alive"], "the controller must be closed before its window is destroyed"
    assert [r for r in fake.records() if r.get("after_close")] == []


# --- One program for the events of a running page --------------------------------------

@pytest.fixture(scope="module")
def running(wine, tmp_path_factory):
    """The executable on START_URL, for tests that raise events and read its answers."""
    # The engine documents no order among one event's handlers: these run newest first.
    with running_program(wine, tmp_path_factory,
                         {"VORNAK_FAKE_WEBVIEW2_HANDLER_ORDER": "reverse"}) as fake:
        wine.browser_log.unlink(missing_ok=True)
        yield fake


def test_the_window_opens_on_start_url_with_its_own_title(running):
    navigations = running.calls("ICoreWebView2.Navigate")
    assert [n["uri"] for n in navigations] == [START_URL]
    (created,) = running.calls("ICoreWebView2Environment.CreateCoreWebView2Controller")
    assert created["root_title"] == TITLE


def effective_settings(fake):
    # The engine's defaults: everything on but password autosave.
    values = {}
    for call in fake.records():
        if call["kind"] == "call" and call["name"].startswith("ICoreWebView2Settings.put_"):
            values[call["name"].removeprefix("ICoreWebView2Settings.put_")] = call["value"]
    return lambda name: values.get(name, name != "IsPasswordAutosaveEnabled")


@pytest.mark.parametrize("setting, on", [
    ("AreDevToolsEnabled", False),  # a release build
    ("AreBrowserAcceleratorKeysEnabled", True),
    ("IsZoomControlEnabled", True),
    ("AreDefaultContextMenusEnabled", True),
    ("IsScriptEnabled", True),
    ("IsWebMessageEnabled", True),
    ("IsBuiltInErrorPageEnabled", False),  # the window's own page instead
])
def test_engine_settings_a_user_meets(running, setting, on):
    assert effective_settings(running)(setting) is on


def starting(records):
    return [(r["uri"], r["redirect"], r["cancel"]) for r in records
            if r["name"] == "ICoreWebView2.NavigationStarting"]


@pytest.mark.parametrize("chain, cancelled, handed_over", [
    (["https://vornak.es/orders/7"], [False], []),
    (["https://accounts.google.com/o/oauth2/auth"], [False], []),
    (["https://Example.COM/a?q=1#f"], [True], ["https://example.com/a?q=1#f"]),
    (["http://vornak.es/"], [True], ["http://vornak.es/"]),  # https only
    (["mailto:someone@example.com"], [True], ["mailto:someone@example.com"]),
    (["file:///C:/windows/system32/calc.exe"], [True], []),  # cancelled, never handed over
    (["ms-settings:display"], [True], []),
    # A redirect is judged again: allowed, then redirected off the list.
    (["https://vornak.es/login", "https://evil.example/phish"], [False, True],
     ["https://evil.example/phish"]),
    (["https://vornak.es/login", "https://accounts.google.com/signin"], [False, False], []),
])
def test_top_level_navigations_are_judged_and_refused_ones_handed_to_the_browser(
        wine, running, chain, cancelled, handed_over):
    wine.browser_log.unlink(missing_ok=True)
    records = running.send("navigate", *chain)
    steps = [(uri, i > 0, cancel) for i, (uri, cancel) in enumerate(zip(chain, cancelled))]
    assert starting(records) == steps
    assert opened(wine, handed_over) == handed_over


TEL_KEY = r"HKCR\tel"  # Wine has no tel: handler of its own


@pytest.fixture
def phone_program(wine, tmp_path):
    """argv_recorder.exe registered as the tel: handler with "%1"; yields its log."""
    program = tmp_path / "phone.exe"
    shutil.copy(env_path("VORNAK_ARGV_RECORDER"), program)
    # Without waiting for Wine's processes to start anew, which would end the running program.
    wine.set_registry(TEL_KEY + r"\shell\open\command", "", "REG_SZ",
                      f'"{windows_path(program)}" "%1"', wait=False)
    try:
        yield tmp_path / "argv.log"
    finally:
        wine.run("reg", "delete", TEL_KEY, "/f", check=False)


def phone_starts(log):
    """Each start of the tel: handler: its arguments, then "in handler: EVENT" when it was
    started from inside one of the engine's handlers."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and not (log.exists() and log.read_text().endswith("--\n")):
        time.sleep(0.25)
    return [start.splitlines() for start in log.read_text().split("--\n")[:-1]] \
        if log.exists() else []


# The engine supports no other program's UI from inside its handlers: whichever handler asks,
# the program starts once it has returned.
@pytest.mark.parametrize("route", ["refused-navigation", "app-protocol"])
def test_a_hand_over_starts_its_program_after_the_engines_handler(running, phone_program, route):
    address = "tel:+34910000000"
    if route == "refused-navigation":
        (_, _, cancelled), = starting(running.send("navigate", address))
        assert cancelled
    else:
        running.send("navigate", START_URL)
        running.send("activate")
        assert launch(running, address, "https://vornak.es")["cancel"]
    assert phone_starts(phone_program) == [[address]]


def test_frame_navigations_are_never_judged(wine, running):
    wine.browser_log.unlink(missing_ok=True)
    records = running.send("frame_navigate", "https://ads.example/frame?x=1")
    (event,) = [r for r in records if r["name"] == "ICoreWebView2.FrameNavigationStarting"]
    assert event["cancel"] is False
    assert opened(wine, []) == []


@pytest.mark.parametrize("uri", ["https://vornak.es/popup", "https://evil.example/popup"])
def test_a_new_window_request_is_handled_and_opens_nothing(wine, running, uri):
    wine.browser_log.unlink(missing_ok=True)
    records = running.send("new_window", uri)
    (event,) = [r for r in records if r["name"] == "ICoreWebView2.NewWindowRequested"]
    assert event["handled"] and not event["popup_opened"]
    assert opened(wine, []) == []


# --- The page's context menu ----------------------------------------------------------------
# The engine documents none of its items' names, so the window cannot tell which would open a
# new window: on a link it shows a menu of its own, everywhere else the engine's stays.

OPEN_IN_BROWSER, COPY_ADDRESS = text("kOpenInBrowser"), text("kCopyAddress")
OUTSIDE = "https://outside.example/informe?id=7"
# The fake engine's own items (invented labels), as it offers them on the page and on an image.
ENGINE_PAGE = [(0, "Fake: back"), (0, "Fake: reload"), (0, "Fake: share"),
               (1, "Fake: copy the page's address"), (1, "Fake: the page in a new window"),
               (0, ""), (0, "Fake: print")]
ENGINE_IMAGE = [(0, "Fake: image in a new tab"), (0, "Fake: save the image"),
                (0, "Fake: copy the image"), (0, "")] + ENGINE_PAGE


def context_menu(fake, target, *link):
    """The user opens the context menu on `target` (a link to `link` when given): the items
    shown once the program's handler has returned, as (depth, label, custom)."""
    records = fake.send("context_menu", target, *link)
    (event,) = [r for r in records if r["name"] == "ICoreWebView2_11.ContextMenuRequested"]
    assert event["heard"] and event["shown"], "the engine's menu shows, nothing of the page's"
    return [(r["depth"], r["label"], r["custom"]) for r in records
            if r["name"] == "engine.ContextMenuItem"]


@pytest.mark.parametrize("target, link, shown", [
    ("page", [OUTSIDE], [OPEN_IN_BROWSER, COPY_ADDRESS]),
    ("page", ["http://vornak.es/dashboard/plain"], [OPEN_IN_BROWSER, COPY_ADDRESS]),  # own host
    ("image", ["https://outside.example/grafico"], [OPEN_IN_BROWSER, COPY_ADDRESS]),  # image link
    ("page", ["mailto:soporte@vornak.es"], [COPY_ADDRESS]),
    ("page", [], ENGINE_PAGE),
    ("image", [], ENGINE_IMAGE),
])
def test_a_links_context_menu_is_the_windows_own_and_other_menus_the_engines(running, target, link,
                                                                             shown):
    items = context_menu(running, target, *link)
    if link:
        # No engine item is left, a new-window one among them, nor one in a submenu.
        assert items == [(0, label, True) for label in shown]
    else:
        assert items == [(depth, label, False) for depth, label in shown]


@pytest.mark.parametrize("link, handed_over", [
    (OUTSIDE, OUTSIDE),
    ("HTTP://Vornak.ES/dashboard/plain", "http://vornak.es/dashboard/plain"),
    # The opener's sanitising: what RFC 3986 does not allow is percent-encoded, a "%" that
    # starts no escape among it.
    ("https://outside.example/a|b?q={x}&d=50%zz",
     "https://outside.example/a%7Cb?q=%7Bx%7D&d=50%25zz"),
])
def test_open_in_browser_hands_the_link_to_the_opener(wine, running, link, handed_over):
    wine.browser_log.unlink(missing_ok=True)
    context_menu(running, "page", link)
    records = running.send("menu_choose", OPEN_IN_BROWSER)
    (chosen,) = [r for r in records
                 if r["name"] == "ICoreWebView2ContextMenuItem.CustomItemSelected"]
    assert chosen["heard"]
    assert opened(wine, [handed_over]) == [handed_over]


def test_only_the_item_chosen_in_the_menu_on_screen_opens_its_link(wine, running):
    wine.browser_log.unlink(missing_ok=True)
    context_menu(running, "page", "https://outside.example/primero")
    context_menu(running, "page", OUTSIDE)  # the first menu closed without a choice
    assert opened(wine, []) == []
    running.send("menu_choose", OPEN_IN_BROWSER)
    assert opened(wine, [OUTSIDE]) == [OUTSIDE]


@pytest.mark.parametrize("link", ["https://outside.example/a|b?q={x}", "mailto:soporte@vornak.es"])
def test_copy_address_puts_the_link_on_the_clipboard_and_opens_nothing(wine, running, link):
    wine.browser_log.unlink(missing_ok=True)
    context_menu(running, "page", link)
    running.send("menu_choose", COPY_ADDRESS)
    (clipboard,) = [r for r in running.send("clipboard") if r["name"] == "engine.Clipboard"]
    assert clipboard["text"] == link
    assert opened(wine, []) == []


def answers(records):
    """The bridge's answers, posted as JSON text for the relay to hand on unchanged."""
    return [json.loads(r["text"]) for r in records
            if r["name"] in ("ICoreWebView2.PostWebMessageAsString",
                             "ICoreWebView2Frame2.PostWebMessageAsString")]


@pytest.mark.parametrize("source", [START_URL, "https://evil.example/frame.html"])
def test_a_remote_pages_message_is_refused_with_the_exact_text(running, source):
    records = running.send("message", source, request("app:get-version", id=7))
    (answer,) = answers(records)
    assert answer["id"] == 7 and answer.get("ok") is False
    assert answer["error"] == refusal("app:get-version")


def resource(fake, uri, *headers, context=CONTEXT_SCRIPT):
    records = fake.send("resource", uri, "GET", context, *headers)
    (event,) = [r for r in records if r["name"] == "ICoreWebView2.WebResourceRequested"]
    return event


@pytest.mark.parametrize("headers", [
    ["Referer: https://vornak.es/dashboard/"],
    ["Origin: https://evil.example", "Referer: https://evil.example/x"],
    [],
])
def test_a_remote_page_cannot_load_the_local_origin(running, source_dir, headers):
    event = resource(running, f"{LOCAL}/index.html", *headers)
    # A request with another origin may be refused by the engine first (allowed origins).
    assert event["raised"] or event.get("refused_by_allowed_origins"), \
        "the program must see every request for its local origin that the engine lets by"
    asset = (source_dir / "splash" / "index.html").read_bytes()
    assert not (event.get("answered") and event["status"] == 200)
    assert not event.get("answered") or base64.b64decode(event["body_base64"]) != asset


def test_a_refused_local_navigation_leaves_nothing_approved(running):
    """Whatever order the engine runs its handlers in, a top-level navigation the hook
    refused does not open the local origin to the next document request for it (a frame's)."""
    records = running.send("navigate", f"{LOCAL}/index.html")
    assert starting(records) == [(f"{LOCAL}/index.html", False, True)]
    event = resource(running, f"{LOCAL}/index.html", "Referer: https://evil.example/",
                     context=CONTEXT_DOCUMENT)
    assert not (event.get("answered") and event["status"] == 200)


def launch(running, uri, origin, *gesture):
    records = running.send("external_uri", uri, origin, *gesture)
    (event,) = [r for r in records if r["name"] == "ICoreWebView2_18.LaunchingExternalUriScheme"]
    assert event["heard"]
    return event


# The dashboard (START_URL) is the top document; another origin asks from a frame. (Wine hands
# mailto: to its browser, where the test sees it, and has no tel: handler.) Before, an
# untrusted document's mailto: or tel: went to the opener without a prompt or a gesture, and a
# service frame had the engine's prompt.
@pytest.mark.parametrize("uri, origin, gesture, cancelled, handed_over", [
    ("mailto:ventas@example.com", "https://vornak.es", True, True, ["mailto:ventas@example.com"]),
    ("ms-teams:l/meetup-join/19%3a1", "https://vornak.es", True, False, []),  # engine's prompt
    ("mailto:ventas@example.com", "https://vornak.es", False, True, []),  # no user gesture
    ("mailto:ventas@example.com", "https://ads.example", True, True, []),
    ("tel:+34910000000", "https://ads.example", True, True, []),
    ("mailto:ventas@example.com", "https://app.vornak.es", True, True, []),  # a service frame
    ("ms-teams:l/meetup-join/19%3a1", "https://app.vornak.es", True, True, []),
    ("mailto:ventas@example.com", "https://js.stripe.com", True, True, []),  # a partner frame
    ("ms-teams:l/meetup-join/19%3a1", "https://ads.example", True, True, []),
    ("zoommtg://zoom.us/join?confno=1", "", True, True, []),  # not asked for by a document
])
def test_app_protocols_only_from_the_trusted_top_document(wine, running, uri, origin, gesture,
                                                          cancelled, handed_over):
    running.send("navigate", START_URL)  # the top document, whatever a test before left
    running.send("activate")  # a fresh gesture
    wine.browser_log.unlink(missing_ok=True)
    event = launch(running, uri, origin, *([] if gesture else ["no_gesture"]))
    assert event["cancel"] is cancelled and event["prompt_shown"] is not cancelled
    # What a refused one would hand over: test_refused_app_protocols_reach_no_application.
    assert opened(wine, handed_over, wait=0) == handed_over


def test_refused_app_protocols_reach_no_application(wine, running):
    running.send("navigate", START_URL)
    wine.browser_log.unlink(missing_ok=True)
    refused = "mailto:rechazado@example.com"
    for origin, gesture in [("https://ads.example", []), ("https://app.vornak.es", []),
                            ("https://js.stripe.com", []), ("https://vornak.es", ["no_gesture"]),
                            ("", [])]:
        running.send("activate")
        launch(running, refused, origin, *gesture)
    # Then one that goes out: whatever the refused ones handed over would be there before it.
    running.send("activate")
    launch(running, "mailto:ventas@example.com", "https://vornak.es")
    assert opened(wine, ["mailto:ventas@example.com"]) == ["mailto:ventas@example.com"]


def test_app_protocols_go_out_once_per_user_gesture(wine, running):
    running.send("navigate", START_URL)
    running.send("activate")
    wine.browser_log.unlink(missing_ok=True)
    first, again, last = ("mailto:ventas@example.com", "mailto:soporte@example.com",
                          "mailto:pagos@example.com")
    events = [launch(running, uri, "https://vornak.es") for uri in (first, again, again)]
    events.append(launch(running, "ms-teams:l/meetup-join/19%3a1", "https://vornak.es"))
    assert all(e["cancel"] and not e["prompt_shown"] for e in events)
    # The user comes back to the window (the mail program took it) and clicks again; what
    # reaches the browser after that shows whether the same gesture's others went out too.
    running.send("activate")
    launch(running, last, "https://vornak.es")
    assert sorted(opened(wine, [first, last])) == sorted([first, last])


# --- Trust: the service anywhere, a partner as the top document only, no one else -----------
# The engine names the asking origin but not its frame: an origin other than the top
# document's (the dashboard, START_URL) asks from a frame.

SERVICE_FRAME, PARTNER, REFUSED = ("https://app.vornak.es/", "https://js.stripe.com/",
                                   "https://frames.refused.example/")


# DownloadStarting names no starter. Before, a download no top-level navigation started was
# judged by its own address as a frame's, so a stranger frame that sent the service's host a
# download link or its own navigation saved the file; now the engine's silence refuses it.
@pytest.mark.parametrize("how, uri", [
    ("download", "https://vornak.es/exports/orders.csv"),  # a download link, anyone's
    ("download", "https://app.vornak.es/exports/orders.csv"),
    ("download", "blob:https://vornak.es/0b3e5c1a-77f2-4d8e-9a51-1f0e2d3c4b5a"),
    ("download", "https://js.stripe.com/receipt.pdf"),
    ("download", "https://files.evil.example/setup.exe"),
    ("download", "data:application/octet-stream;base64,TVo="),
    # a frame's own navigation whose response is a file: a stranger's as a service frame's
    ("frame_navigation_download", "https://vornak.es/exports/orders.csv"),
    ("frame_navigation_download", "https://files.evil.example/setup.exe"),
])
def test_a_download_the_engine_names_no_starter_for_is_refused(running, how, uri):
    records = running.send(how, uri)
    (event,) = [r for r in records if r["name"] == "ICoreWebView2_4.DownloadStarting"]
    assert event["heard"] and event["cancel"]


@pytest.mark.parametrize("top, chain, cancelled", [
    # a dashboard link whose response is a file: judged as the dashboard
    (None, ["https://vornak.es/factura/123"], False),
    (None, ["https://vornak.es/factura/123", "https://vornak.app/f/123?sig=1"], False),
    # a partner as the top document may download what its own navigation gets
    ("https://js.stripe.com/pay", ["https://js.stripe.com/receipt.pdf"], False),
], ids=["dashboard-link", "dashboard-link-redirected", "partner-top-document"])
def test_a_download_the_top_documents_navigation_started_is_judged_as_the_top(
        running, top, chain, cancelled):
    if top is not None:
        running.send("navigate", top)
    try:
        records = running.send("navigation_download", *chain)
    finally:
        running.send("navigate", START_URL)  # the next test's top document
    (event,) = [r for r in records if r["name"] == "ICoreWebView2_4.DownloadStarting"]
    assert event["uri"] == chain[-1]
    assert event["heard"] and event["cancel"] is cancelled
    assert not event["handled"]  # the engine's own download UI and folder


def test_a_refused_navigation_is_no_download_whatever_the_handler_order(wine, running):
    """The engine runs these handlers newest first: the downloads hear the navigation policy's
    verdict, never the Cancel it may not have set yet, so a file at an address the policy
    refused is not taken for the dashboard's own download."""
    refused = "https://files.evil.example/setup.exe"
    assert starting(running.send("navigate", refused)) == [(refused, False, True)]
    assert opened(wine, [refused]) == [refused]
    (event,) = [r for r in running.send("download", refused)
                if r["name"] == "ICoreWebView2_4.DownloadStarting"]
    assert event["heard"] and event["cancel"]


def test_a_dashboard_link_redirected_to_a_storage_host_goes_to_the_browser(wine, running):
    # The navigation policy refuses the storage hop when it starts, before the engine says its
    # response is a file, and hands it to the browser, which downloads it there.
    link, stored = "https://vornak.es/factura/123", "https://storage.example.net/f/123.pdf?sig=1"
    records = running.send("navigation_download", link, stored)
    hops = [(r["uri"], r["cancel"]) for r in records
            if r["name"] == "ICoreWebView2.NavigationStarting"]
    assert hops == [(link, False), (stored, True)]
    assert [r for r in records if r["name"] == "ICoreWebView2_4.DownloadStarting"] == []
    assert opened(wine, [stored]) == [stored]


@pytest.mark.parametrize("uri, cancelled", [
    ("https://vornak.es/api/", False),
    (SERVICE_FRAME + "api/", False),
    (PARTNER + "v3/", True),  # a partner's frame inside the dashboard
    ("https://evil.example/login", True),
    # A plain http: address can only be a proxy's (https pages cannot load http): the engine's
    # own prompt, as for any proxy.
    ("http://proxy.corp.example:3128/", False),
    ("http://10.0.0.1:8080/", False),
])
def test_authentication_challenges_follow_the_trust_rules(running, uri, cancelled):
    records = running.send("auth", uri, 'Basic realm="x"')
    (event,) = [r for r in records
                if r["name"] == "ICoreWebView2_10.BasicAuthenticationRequested"]
    assert event["heard"] and event["cancel"] is cancelled
    assert not event["credentials_given"]


@pytest.mark.parametrize("uri, kind, state", [
    ("https://vornak.es/dashboard/", PERMISSION_NOTIFICATIONS, STATE_DEFAULT),
    (SERVICE_FRAME, PERMISSION_NOTIFICATIONS, STATE_DEFAULT),
    (PARTNER, PERMISSION_NOTIFICATIONS, STATE_DENY),
    (REFUSED, PERMISSION_NOTIFICATIONS, STATE_DENY),
    # notifications are the only permission a page can get, the service's included
    ("https://vornak.es/dashboard/", PERMISSION_CAMERA, STATE_DENY),
    ("https://vornak.es/dashboard/", PERMISSION_GEOLOCATION, STATE_DENY),
    ("https://evil.example/", PERMISSION_CAMERA, STATE_DENY),
    ("http://vornak.es/", PERMISSION_NOTIFICATIONS, STATE_DENY),
])
def test_permission_requests_follow_the_trust_rules(running, uri, kind, state):
    # Asked twice: no answer is saved in the profile (where it would become the engine's
    # default and stop the event), so the same rules decide every request.
    for _ in range(2):
        records = running.send("permission", uri, kind)
        (event,) = [r for r in records
                    if r["kind"] == "event" and r["name"] == "ICoreWebView2.PermissionRequested"]
        assert event["permission_kind"] == kind and event["state"] == state
        assert not event["saves_in_profile"]


def test_a_partner_as_the_top_document_keeps_its_challenges_but_gets_no_notifications(running):
    # A grant holds for the origin wherever it appears later, frames included: only the
    # service is asked.
    running.send("navigate", "https://js.stripe.com/pay")
    try:
        permission = running.send("permission", PARTNER, PERMISSION_NOTIFICATIONS)
        records = running.send("auth", PARTNER + "pay", 'Basic realm="x"')
    finally:
        running.send("navigate", START_URL)  # the next test's top document
    (event,) = [r for r in permission if r["name"] == "ICoreWebView2.PermissionRequested"]
    assert event["state"] == STATE_DENY
    (event,) = [r for r in records
                if r["name"] == "ICoreWebView2_10.BasicAuthenticationRequested"]
    assert event["cancel"] is False


# --- Pages that cannot be loaded -------------------------------------------------------

def own_pages(fake):
    return [c["html"] for c in fake.calls("ICoreWebView2.NavigateToString")]


def own_page_loaded(fake, count):
    """Until the window's own page has loaded `count` times in all."""
    fake.wait_for(lambda r: r["name"] == "ICoreWebView2.NavigationCompleted" and r["success"]
                  and len([c for c in fake.events("ICoreWebView2.NavigationCompleted")
                           if c["success"] and c["source"] == "about:blank"]) >= count,
                  what="the window's own page")


NO_NETWORK, HOST_NOT_FOUND = "no tiene conexión a la red", "No se encuentra la dirección"
UNREACHABLE, INSECURE = "El servidor no responde", "La conexión no es segura"


@pytest.mark.parametrize("status, text", [
    (11, NO_NETWORK),  # DISCONNECTED
    (13, HOST_NOT_FOUND),  # HOST_NAME_NOT_RESOLVED
    (6, UNREACHABLE), (7, UNREACHABLE), (9, UNREACHABLE), (10, UNREACHABLE),
    (12, UNREACHABLE),  # SERVER_UNREACHABLE, TIMEOUT, CONNECTION_ABORTED/RESET, CANNOT_CONNECT
    (1, INSECURE), (2, INSECURE), (3, INSECURE), (4, INSECURE), (5, INSECURE),  # certificates
    (14, None),  # OPERATION_CANCELED: the page stays as it was
    (15, None),  # REDIRECT_FAILED: not about reaching the server
])
def test_a_failed_load_shows_the_windows_own_page_for_its_cause(running, status, text):
    address = f"https://vornak.es/orders/{status}?a=1&b=<2>"
    before = len(own_pages(running))
    running.send("load_failure", str(status))
    try:
        records = running.send("navigate", address)
        (failed,) = [r for r in records if r["name"] == "engine.LoadFailed"]
        assert failed["built_in_error_page"] is False
        if text is None:
            assert len(own_pages(running)) == before
            return
        own_page_loaded(running, before + 1)
        html = own_pages(running)[-1]
        assert text in html and ">Reintentar</button>" in html
        assert 'data-address="https://vornak.es/orders/%d?a=1&amp;b=&lt;2&gt;"' % status in html
        # Its own navigation goes ahead; nothing else to about:blank does.
        assert [s[2] for s in starting(running.records()) if s[0] == "about:blank"][-1] is False
    finally:
        running.send("load_failure", "0")
        running.send("navigate", START_URL)
    assert [s[2] for s in starting(running.send("navigate", "about:blank"))] == [True]


def test_the_own_page_tries_again_by_itself_where_the_network_cannot_be_watched(wine, fake, app):
    fake.register("HKLM")
    # Without the system's network list service the window cannot hear the network come back.
    process = start(wine, fake, app, {"WINEDLLOVERRIDES": "mscoree,mshtml=;netprofm=d"})
    wait_started(fake)
    address = "https://vornak.es/orders/7"
    fake.send("load_failure", "11")
    fake.send("navigate", address)
    own_page_loaded(fake, 1)

    def host_loads():
        return [c for c in fake.calls("ICoreWebView2.Navigate") if c["uri"] == address]

    # Still no network: tried again, and the page shows again.
    fake.wait_for(lambda r: r["name"] == "ICoreWebView2.Navigate" and len(host_loads()) >= 1,
                  what="a retry")
    own_page_loaded(fake, 2)
    fake.send("load_failure", "0")
    fake.wait_for(lambda r: r["name"] == "ICoreWebView2.NavigationCompleted" and r["success"]
                  and r["source"] == address, what="the page back")
    assert NO_NETWORK in own_pages(fake)[0]
    assert process.poll() is None
    assert close(fake, process)[0] == 0


# --- Process failures -------------------------------------------------------------------

CRASHED = "La página se ha cerrado inesperadamente"


@pytest.mark.parametrize("reload_redirects, between, crash_page", [
    ([], [], True),
    (["https://vornak.es/login"], [], True),
    # Refused by the window's policy: the crashed page stays, and so does the rule.
    ([], [("navigate", "https://evil.example/x")], True),
    # An error page is no page that loaded (the window's own page stays in place).
    ([], [("load_failure", "12"), ("navigate", "https://vornak.es/orders/8")], False),
], ids=["plain", "redirected", "cancelled navigation", "failed load"])
def test_a_render_crash_reloads_once(wine, fake, app, reload_redirects, between, crash_page):
    fake.register("HKLM")
    process = start(wine, fake, app)
    wait_started(fake)
    if reload_redirects:  # the reload goes on to the sign-in page
        fake.send("reload_redirects", *reload_redirects)

    def crash_and_reload(reloads):
        fake.send("process_failed", RENDER_PROCESS_EXITED)
        fake.wait_for(lambda r: r["name"] == "ICoreWebView2.Reload" and len(
            fake.calls("ICoreWebView2.Reload")) == reloads, what="the reload")
        fake.wait_for(lambda r: r["name"] == "ICoreWebView2.NavigationCompleted" and len(
            [c for c in fake.events("ICoreWebView2.NavigationCompleted") if c["success"]])
            > reloads, what="the reloaded page")

    crash_and_reload(1)
    for step in between:
        fake.send(*step)
    # A refused address goes to the browser (read here, so that no later test finds it).
    refused = [step[1] for step in between if step[0] == "navigate" and "evil" in step[1]]
    assert opened(wine, refused, wait=0) == refused
    pages = len(own_pages(fake))
    if pages:
        own_page_loaded(fake, pages)
    fake.send("process_failed", RENDER_PROCESS_EXITED)  # again: the window gives up
    if crash_page:
        own_page_loaded(fake, pages + 1)
        assert CRASHED in own_pages(fake)[-1]
    else:
        time.sleep(3)
    assert len(fake.calls("ICoreWebView2.Reload")) == 1
    # Another page that loads re-arms the rule.
    fake.send("load_failure", "0")
    fake.send("navigate", "https://vornak.es/orders/7")
    crash_and_reload(2)
    assert process.poll() is None
    assert close(fake, process)[0] == 0


HUNG_DIALOG = text("kHungTitle")


def test_a_hung_page_is_offered_wait_or_reload_and_other_exits_reload_nothing(wine, fake, app):
    fake.register("HKLM")
    process = start(wine, fake, app)
    wait_started(fake)
    # A frame's renderer and the GPU process: the engine recovers them, the page goes on.
    fake.send("process_failed", FRAME_RENDER_PROCESS_EXITED)
    fake.send("process_failed", GPU_PROCESS_EXITED)

    def hung_twice():
        fake.send("process_failed", RENDER_PROCESS_UNRESPONSIVE)
        assert not wine.xdotool("search", "--name", f"^{HUNG_DIALOG}$").stdout.split()
        fake.send("process_failed", RENDER_PROCESS_UNRESPONSIVE)  # the engine reports it again
        dialog = wine.wait_window(f"^{HUNG_DIALOG}$")
        texts = [text.replace("&", "") for _, text in read_dialog(wine, HUNG_DIALOG)]
        assert "Esperar" in texts and "Recargar" in texts, texts
        return dialog

    def gone():
        deadline = time.monotonic() + 20
        while wine.xdotool("search", "--name", f"^{HUNG_DIALOG}$").stdout.split():
            assert time.monotonic() < deadline, "the question stayed"
            time.sleep(0.25)

    wine.key(hung_twice(), "Return")  # the default: "Esperar"
    gone()
    assert fake.calls("ICoreWebView2.Reload") == []
    wine.key(hung_twice(), "alt+r")  # "Recargar"
    gone()
    fake.wait_call("ICoreWebView2.Reload")
    assert len(fake.calls("ICoreWebView2.Reload")) == 1
    assert process.poll() is None
    assert close(fake, process)[0] == 0


# The engine documents that a browser process that ends leaves the web view closed for good
# ("the app has to create a new WebView to recover"): the fake engine's old controller, view and
# environment then answer HRESULT_FROM_WIN32(ERROR_INVALID_STATE), and a new environment may be
# made. The window makes a new web view at most twice in five minutes; while the session ends
# (the user logs off) the browser process ends with it, which is no failure.
ORDERS = "https://vornak.es/orders/7"
LOG_OFF_QUERY, LOG_OFF, LOG_OFF_CANCELLED = ("session_end", "query"), ("session_end", "end"), \
    ("session_end", "cancel")
BROWSER_EXIT = ("process_failed", BROWSER_PROCESS_EXITED)
HELD = ("the engine holds back the environment made after the exit",)


def environments(fake):
    return len(fake.calls("CreateWebViewEnvironmentWithOptionsInternal"))


def recovered(fake, count):
    """Until the window is back on ORDERS in its `count`-th new web view."""
    fake.wait_until(lambda: environments(fake) > count and len(
        [r for r in fake.events("ICoreWebView2.NavigationCompleted")
         if r["success"] and r["source"] == ORDERS]) > count, what=f"recovery {count}")


@pytest.mark.parametrize("story, code", [
    ([BROWSER_EXIT], None),
    ([BROWSER_EXIT, BROWSER_EXIT, BROWSER_EXIT], 101),  # a third time within five minutes
    # Logging off: the browser process ends between the system's two messages.
    ([LOG_OFF_QUERY, BROWSER_EXIT, LOG_OFF], 0),
    # The log-off is cancelled after the browser process ended: the web view comes back.
    ([LOG_OFF_QUERY, BROWSER_EXIT, LOG_OFF_CANCELLED], None),
    # The new environment never answers: a close still ends the window, and the program.
    ([HELD, BROWSER_EXIT, ("close",)], 0),
], ids=["recovered", "third-exit", "log-off", "log-off-cancelled", "close-while-recovering"])
def test_a_browser_process_exit_makes_a_new_web_view_at_most_twice(wine, fake, app, story, code):
    fake.register("HKLM")
    log = fatal_log(wine)
    log.unlink(missing_ok=True)
    process = start(wine, fake, app, {"VORNAK_FAKE_WEBVIEW2_HOLD": "recovery"}
                    if HELD in story else None)
    wait_started(fake)
    fake.send("navigate", ORDERS)  # the address the window is on when the process ends
    recoveries = 0
    for step in story[1:] if story[0] == HELD else story:
        fake.send(*step)
        if step in (LOG_OFF, ("close",)):
            break
        if step == BROWSER_EXIT and LOG_OFF_QUERY in story[:story.index(step)]:
            time.sleep(2)  # time for a recovery or a report that would follow
            assert environments(fake) == 1 and process.poll() is None
        elif step == BROWSER_EXIT and HELD in story:
            fake.wait_until(lambda: environments(fake) == 2, what="the new environment")
        elif recoveries < 2 and step in (BROWSER_EXIT, LOG_OFF_CANCELLED):
            recoveries += 1
            recovered(fake, recoveries)
    if code is not None:
        code_, stderr = finish(process)
        assert code_ == code
        if code == 0:
            assert stderr.strip() == "" and not log.exists()
        else:
            assert "browser process ended" in stderr
            (entry,) = log.read_text(encoding="utf-8").splitlines()
            assert "browser process ended" in entry
        return
    # Back on the address it was on, in a new environment's web view, with every handler.
    assert [n["uri"] for n in fake.calls("ICoreWebView2.Navigate")] == [START_URL, ORDERS]
    closed = fake.calls("ICoreWebView2Controller.Close")
    assert [(c["after_exit"], c["parent_alive"]) for c in closed] == [(True, True)]
    assert closed[0]["handlers_left"] == ""
    # Nothing else was asked of the dead objects.
    assert [r["name"] for r in fake.records() if r.get("after_close")] == []
    records = fake.send("navigate", "https://evil.example/phish")
    assert starting(records) == [("https://evil.example/phish", False, True)]
    assert opened(wine, ["https://evil.example/phish"]) == ["https://evil.example/phish"]
    assert process.poll() is None
    assert close(fake, process)[0] == 0
    assert not log.exists()


# --- The page bridge and the local origin in a local window -----------------------------

@pytest.fixture(scope="module")
def local_main(wine, tmp_path_factory):
    """The bridge's test program: a page of the local origin in a window labelled main."""
    wine.end_shared_programs()
    fake = FakeRuntime(wine, tmp_path_factory.mktemp("engine"))
    fake.register("HKLM")
    probe = env_path("VORNAK_BRIDGE_PROBE")
    env = {**wine.env, **fake.env()}
    process = subprocess.Popen(["wine", str(probe), "main", "/probe.html"], env=env,
                               cwd=probe.parent, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    wine.processes.append(process)
    try:
        navigations = fake.wait_call("ICoreWebView2.Navigate")
        page = navigations[0]["uri"]
        wait_started(fake, page)
        yield fake, page
    finally:
        if process.poll() is None:
            fake.send("close")
            finish(process)
        fake.unregister()


def test_a_local_page_in_main_is_answered(local_main):
    fake, page = local_main
    assert page.startswith(LOCAL + "/")
    (answer,) = answers(fake.send("message", page, request("app:get-version", id=3)))
    assert answer["id"] == 3 and answer.get("ok") is True
    assert answer["value"] == "0.2.0"


def test_a_frames_message_is_never_the_top_documents(local_main):
    fake, page = local_main
    # The top document may add event listeners; a frame of the same origin may not.
    (answer,) = answers(fake.send("message", page, request("app:listen", id=4, event="probe-ping")))
    assert answer["id"] == 4 and answer["ok"] is True
    # On the view's own event, a message from a document other than the current one (a
    # frame's, on a runtime that raises it there) is a frame's too.
    (answer,) = answers(fake.send("message", LOCAL + "/other.html", request("app:listen", id=6, event="probe-ping")))
    assert answer == {"id": 6, "ok": False, "error": TOP_ONLY}
    fake.send("frame", "child")
    records = fake.send("frame_message", 0, page, request("app:listen", id=5, event="probe-ping"))
    frame_answers = answers(records)
    assert frame_answers, "a frame's request must be answered to the frame"
    assert all(r["name"].startswith("ICoreWebView2Frame2") for r in records
               if "PostWebMessage" in r["name"])
    assert frame_answers[0] == {"id": 5, "ok": False, "error": TOP_ONLY}
    # A remote frame inside the local page gets the refusal.
    records = fake.send("frame_message", 0, "https://evil.example/ad", request("app:get-version"))
    assert answers(records)[0]["error"] == refusal("app:get-version")


@pytest.mark.parametrize("origin, served", [(LOCAL, True), ("https://evil.example", False)])
def test_a_post_carries_its_origin_and_only_the_local_one_is_served(local_main, origin, served):
    fake, page = local_main
    records = fake.send("resource", LOCAL + "/probe.html", "POST", CONTEXT_FETCH,
                        f"Origin: {origin}", f"Referer: {page}")
    (event,) = [r for r in records if r["name"] == "ICoreWebView2.WebResourceRequested"]
    assert bool(event.get("answered") and event["status"] == 200) is served


@pytest.mark.parametrize("path, content_type, status", [
    ("/probe.html", "text/html", 200),
    ("/probe.js", "text/javascript", 200),
    ("/missing.css", None, 404),
])
def test_the_local_origin_is_served_to_its_own_pages(local_main, source_dir, path, content_type,
                                                      status):
    fake, page = local_main
    event = resource(fake, LOCAL + path, f"Referer: {page}")
    assert event["answered"] and event["status"] == status
    if status == 200:
        headers = {line.split(": ", 1)[0].lower(): line.split(": ", 1)[1]
                   for line in event["headers"].splitlines() if ": " in line}
        assert headers["content-type"].split(";")[0] == content_type
        body = (source_dir / "tests" / "permissions" / "probe" / "pages" / path[1:]).read_bytes()
        assert base64.b64decode(event["body_base64"]) == body


def path_answer(fake, page, op, **args):
    (answer,) = answers(fake.send("message", page, request(op, id=9, **args)))
    assert answer["id"] == 9
    return answer


@pytest.mark.parametrize("op, args, value", [
    ("path:join", {"parts": ["A\u00f1o", "fotos", "..", "\u00f1.txt"]}, "A\u00f1o\\\u00f1.txt"),
    ("path:normalize", {"path": "C:/Usuarios/Jos\u00e9/./../Ana/"}, "C:\\Usuarios\\Ana\\"),
    ("path:dirname", {"path": "C:\\Im\u00e1genes\\d\u00eda.png"}, "C:\\Im\u00e1genes"),
    ("path:basename", {"path": "C:/Im\u00e1genes/d\u00eda.png"}, "d\u00eda.png"),
    ("path:extname", {"path": "informe.a\u00f1o"}, "a\u00f1o"),
    ("path:is-absolute", {"path": "\\Windows"}, False),
])
def test_path_operations_keep_non_ascii_text(local_main, op, args, value):
    fake, page = local_main
    answer = path_answer(fake, page, op, **args)
    assert answer.get("ok") is True and answer["value"] == value


@pytest.mark.parametrize("path", ["\\Windows\\win.ini", "/Windows/win.ini", "D:secreto.txt",
                                  "..\\otra", "a\\..\\..\\otra", "C:\\Windows"])
def test_a_path_in_a_base_folder_stays_in_it(local_main, path):
    fake, page = local_main
    answer = path_answer(fake, page, "path:resolve-in-base", folder="app-data", path=path)
    assert answer == {"id": 9, "ok": False, "error": "the path leaves its base folder"}


def test_a_relative_path_resolves_inside_its_base_folder(local_main):
    fake, page = local_main
    base = path_answer(fake, page, "path:resolve-base", folder="app-data")
    inside = path_answer(fake, page, "path:resolve-in-base", folder="app-data",
                         path="informes/./a\u00f1o/../d\u00eda.txt")
    assert base.get("ok") is True and inside.get("ok") is True
    assert inside["value"] == base["value"] + "\\informes\\d\u00eda.txt"
