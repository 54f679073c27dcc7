// A stand-in for the WebView2 runtime's engine DLL, for the Windows tests only: it exports the
// engine's environment-creation function, records every call the program makes on its
// objects (VORNAK_FAKE_WEBVIEW2_LOG), and raises the events a test writes, one a line, to the
// command file VORNAK_FAKE_WEBVIEW2_COMMANDS. Fields of a command are separated by tabs:
//
//   navigate URI [REDIRECT...]     a navigation the page starts, redirected to each REDIRECT
//   frame_navigate URI             a child frame's navigation (FrameNavigationStarting)
//   new_window URI                 window.open / a target=_blank link
//   message SOURCE TEXT            a string posted by the top document at SOURCE
//   message_json SOURCE JSON       a value that is not a string
//   frame NAME                     a child frame appears (FrameCreated); frames count from 0
//   frame_message INDEX SOURCE TEXT  a string posted by that frame
//   frame_destroyed INDEX
//   resource URI METHOD CONTEXT [HEADER: VALUE...]  a request the page makes
//   download URI [running]        a download that no navigation of the top document started;
//                                  completes at once, or stays in progress
//   downloads_finish               the downloads still in progress complete
//   unsaved 1|0                    the page's beforeunload handler asks before it goes, or not
//   refusals_unreported            from now on a navigation the page's beforeunload keeps
//                                  raises no NavigationCompleted
//   hung                           the page's script hangs: host navigations neither ask nor
//                                  start
//   leave_page | stay_on_page      the user's answer to the engine's own "leave this page?"
//                                  dialog (shown only while the default script dialogs are on)
//   dialog KIND URI MESSAGE [DEFAULT]  the document at URI calls alert, confirm or prompt
//   frame_dialog INDEX KIND URI MESSAGE [DEFAULT]  that frame's document, at URI, calls alert,
//                                  confirm or prompt (the event's Uri: see frame_script_dialog)
//   navigation_download URI [REDIRECT...] [running]  a navigation of the top document that is
//                                  a download (NavigationStarting for each hop, then
//                                  DownloadStarting unless a hop was cancelled)
//   frame_navigation_download URI  a frame's navigation that is a download
//                                  (FrameNavigationStarting, then DownloadStarting unless
//                                  cancelled; NavigationStarting is the top document's only)
//   auth URI CHALLENGE             an HTTP basic authentication challenge
//   permission URI KIND            a permission request (COREWEBVIEW2_PERMISSION_KIND)
//   process_failed KIND            COREWEBVIEW2_PROCESS_FAILED_KIND
//   reload_redirects URI...        from now on a reload of the page redirects through each URI
//   load_failure STATUS            from now on every http(s) load of the top document fails
//                                  with that COREWEBVIEW2_WEB_ERROR_STATUS (0: they load again)
//   external_uri URI ORIGIN [no_gesture]  a document of ORIGIN (may be empty) asks for an app
//                                  protocol, after a user gesture unless no_gesture
//   activate                       the user leaves the window and comes back to it
//   window_close                   the page calls window.close()
//   context_menu page|image [LINK]  the user opens the page's context menu on the page or an
//                                  image, a link to LINK when given
//   menu_choose LABEL              the user chooses that item of the context menu on screen
//   clipboard                      records the clipboard's text (engine.Clipboard)
//   resize WIDTH HEIGHT | move X Y | close    act on the top-level window of the web view
//   show maximize|minimize|restore           ShowWindow on that window
//   window                         records that window's state (engine.Window)
//   zoom PERCENT                   the user zooms the page (the zoom keys, Ctrl 0, the wheel)
//   fullscreen 1 [sticky] | fullscreen 0  the page puts an element in full screen, or takes
//                                  it out; a sticky page ignores document.exitFullscreen()
//   key escape                     the user presses and releases Esc in the web view
//   quit CODE                      the thread's message loop is asked to end (WM_QUIT)
//   session_end query|end|cancel   the user logs off: WM_QUERYENDSESSION, then WM_ENDSESSION
//                                  ending the session (end) or not (cancel), to that window
//
// Commands are read on the thread that created the environment, between the program's own
// messages, so the program's handlers run where the engine would run them. Each command ends
// with a {"kind": "done", "seq": N} record. VORNAK_FAKE_WEBVIEW2_FAIL=environment|controller
// makes that creation fail (see creation_failure in web_view.hpp);
// VORNAK_FAKE_WEBVIEW2_HOLD=environment|controller|recovery leaves it unanswered, as an engine
// still starting would (see creation_held). VORNAK_FAKE_WEBVIEW2_DIALOG_URI=top is an engine
// that reports the top document's address for a frame's dialog (see frame_script_dialog).
//
// The engine runs no script: what the program's document scripts would post (frame_message,
// message), a test posts itself.
#include <cwchar>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "web_view.hpp"

namespace fake_webview2 {
namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr UINT_PTR kPollTimer = 1;

struct Engine {
  HWND window = nullptr;
  std::deque<std::function<void()>> tasks;
  std::wstring commands_path;
  LONGLONG commands_read = 0;
  std::string partial_line;
  long long done = 0;
  ComPtr<Environment> environment;
};

Engine& engine() {
  static Engine instance;
  return instance;
}

HMODULE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&engine), &module);
  return module;
}

std::vector<std::wstring> split(const std::wstring& line) {
  std::vector<std::wstring> fields;
  std::size_t start = 0;
  while (true) {
    const auto tab = line.find(L'\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::wstring::npos) return fields;
    start = tab + 1;
  }
}

std::wstring json_quoted(const std::wstring& text) {
  return to_wide(json_string(to_utf8(text)));
}

HWND top_level() {
  auto& list = controllers();
  return list.empty() ? nullptr : GetAncestor(list.back()->parent(), GA_ROOT);
}

// Where and how the window stands: its normal (restored) rectangle in workspace coordinates,
// its client area, and whether it is maximised, minimised, visible and in the foreground.
void describe_top_level(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  RECT client{};
  GetClientRect(window, &client);
  const RECT& normal = placement.rcNormalPosition;
  Record("event", "engine.Window")
      .number("normal_left", normal.left)
      .number("normal_top", normal.top)
      .number("normal_right", normal.right)
      .number("normal_bottom", normal.bottom)
      .number("client_width", client.right - client.left)
      .number("client_height", client.bottom - client.top)
      .flag("maximized", IsZoomed(window) != FALSE)
      .flag("minimized", IsIconic(window) != FALSE)
      .flag("visible", IsWindowVisible(window) != FALSE)
      .flag("foreground", GetForegroundWindow() == window);
}

// The clipboard's text, as a program that pastes would get it; null when it holds none.
void record_clipboard() {
  Record record("event", "engine.Clipboard");
  if (OpenClipboard(nullptr) == FALSE) {
    record.flag("opened", false);
    return;
  }
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* text = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  record.flag("opened", true).text("text", text);
  if (text != nullptr) GlobalUnlock(data);
  CloseClipboard();
}

// What every top-level window gets when the user logs off or shuts down: first the question
// whether the session may end, then whether it does. False for another step.
bool end_session(const std::wstring& step) {
  HWND window = top_level();
  if (step == L"query") {
    const LRESULT may_end = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    Record("event", "engine.QueryEndSession").flag("may_end", may_end != 0);
    return true;
  }
  if (step != L"end" && step != L"cancel") return false;
  const bool ending = step == L"end";
  SendMessageW(window, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF);
  Record("event", "engine.EndSession").flag("ending", ending);
  return true;
}

std::optional<COREWEBVIEW2_SCRIPT_DIALOG_KIND> dialog_kind(const std::wstring& name) {
  if (name == L"alert") return COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
  if (name == L"confirm") return COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM;
  if (name == L"prompt") return COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT;
  return std::nullopt;
}

void run_command(const std::wstring& line) {
  const auto f = split(line);
  const std::wstring& verb = f[0];
  auto& list = controllers();
  WebView* view = list.empty() ? nullptr : list.back()->web_view();
  auto number = [&](std::size_t i) {
    return i < f.size() ? std::wcstol(f[i].c_str(), nullptr, 0) : 0;
  };
  bool known = true;
  if (view == nullptr && verb != L"close" && verb != L"quit" && verb != L"session_end") {
    known = false;
  } else if (verb == L"navigate" && f.size() >= 2) {
    view->navigation({f.begin() + 1, f.end()}, true);
  } else if (verb == L"frame_navigate" && f.size() == 2) {
    view->frame_navigation(f[1]);
  } else if (verb == L"new_window" && f.size() == 2) {
    view->new_window(f[1]);
  } else if (verb == L"message" && f.size() == 3) {
    view->message(f[1], json_quoted(f[2]), f[2]);
  } else if (verb == L"message_json" && f.size() == 3) {
    view->message(f[1], f[2], std::nullopt);
  } else if (verb == L"frame" && f.size() == 2) {
    view->frame_created(f[1]);
  } else if (verb == L"frame_message" && f.size() == 4 && view->frame(number(1)) != nullptr) {
    view->frame(number(1))->message(f[2], json_quoted(f[3]), f[3]);
  } else if (verb == L"frame_destroyed" && f.size() == 2 && view->frame(number(1)) != nullptr) {
    view->frame(number(1))->destroy();
  } else if (verb == L"resource" && f.size() >= 4) {
    HeaderList headers;
    for (std::size_t i = 4; i < f.size(); ++i) {
      for (auto& header : parse_header_lines(f[i])) headers.push_back(std::move(header));
    }
    view->resource(f[1], f[2], static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(number(3)),
                   std::move(headers));
  } else if (verb == L"download" && (f.size() == 2 || (f.size() == 3 && f[2] == L"running"))) {
    view->download(f[1], f.size() == 3);
  } else if (verb == L"downloads_finish" && f.size() == 1) {
    view->finish_downloads();
  } else if (verb == L"unsaved" && f.size() == 2) {
    view->set_unsaved(number(1) != 0);
  } else if (verb == L"refusals_unreported" && f.size() == 1) {
    view->leave_refusals_unreported();
  } else if (verb == L"hung" && f.size() == 1) {
    view->hang();
  } else if (verb == L"leave_page" && f.size() == 1) {
    known = view->answer_leave_dialog(true);
  } else if (verb == L"stay_on_page" && f.size() == 1) {
    known = view->answer_leave_dialog(false);
  } else if (verb == L"dialog" && (f.size() == 4 || f.size() == 5) &&
             (f[1] == L"alert" || f[1] == L"confirm" || f[1] == L"prompt")) {
    const auto kind = f[1] == L"alert"     ? COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT
                      : f[1] == L"confirm" ? COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM
                                           : COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT;
    view->script_dialog(kind, f[2], f[3], f.size() == 5 ? f[4] : L"");
  } else if (verb == L"frame_dialog" && (f.size() == 5 || f.size() == 6) &&
             view->frame(number(1)) != nullptr && dialog_kind(f[2])) {
    view->frame_script_dialog(*dialog_kind(f[2]), f[3], f[4], f.size() == 6 ? f[5] : L"");
  } else if (verb == L"frame_navigation_download" && f.size() == 2) {
    if (view->frame_navigation(f[1])) view->download(f[1], false);
  } else if (verb == L"navigation_download" && f.size() >= 2) {
    const bool keep_running = f.size() >= 3 && f.back() == L"running";
    view->navigation_download({f.begin() + 1, f.end() - (keep_running ? 1 : 0)}, keep_running);
  } else if (verb == L"auth" && f.size() == 3) {
    view->authentication(f[1], f[2]);
  } else if (verb == L"permission" && f.size() == 3) {
    view->permission(f[1], static_cast<COREWEBVIEW2_PERMISSION_KIND>(number(2)));
  } else if (verb == L"process_failed" && f.size() == 2) {
    view->process_failed(static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(number(1)));
  } else if (verb == L"external_uri" && f.size() >= 2 && f.size() <= 4 &&
             (f.size() < 4 || f[3] == L"no_gesture")) {
    view->external_uri(f[1], f.size() >= 3 ? f[2] : L"", f.size() < 4);
  } else if (verb == L"activate" && f.size() == 1) {
    // The user leaves the window for another application and comes back.
    SendMessageW(top_level(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(top_level(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  } else if (verb == L"load_failure" && f.size() == 2) {
    view->fail_loads(static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(number(1)));
  } else if (verb == L"reload_redirects" && f.size() >= 2) {
    view->redirect_reloads({f.begin() + 1, f.end()});
  } else if (verb == L"window_close" && f.size() == 1) {
    view->window_close_requested();
  } else if (verb == L"context_menu" && (f.size() == 2 || f.size() == 3) &&
             (f[1] == L"page" || f[1] == L"image")) {
    view->context_menu(f[1] == L"image" ? COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_IMAGE
                                        : COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_PAGE,
                       f.size() == 3 ? std::optional<std::wstring>(f[2]) : std::nullopt);
  } else if (verb == L"menu_choose" && f.size() == 2) {
    known = view->choose_menu_item(f[1]);
  } else if (verb == L"clipboard" && f.size() == 1) {
    record_clipboard();
  } else if (verb == L"resize" && f.size() == 3) {
    SetWindowPos(top_level(), nullptr, 0, 0, number(1), number(2),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (verb == L"move" && f.size() == 3) {
    SetWindowPos(top_level(), nullptr, number(1), number(2), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (verb == L"show" && f.size() == 2 &&
             (f[1] == L"maximize" || f[1] == L"minimize" || f[1] == L"restore")) {
    ShowWindow(top_level(), f[1] == L"maximize"   ? SW_MAXIMIZE
                            : f[1] == L"minimize" ? SW_MINIMIZE
                                                  : SW_RESTORE);
  } else if (verb == L"window" && f.size() == 1) {
    describe_top_level(top_level());
  } else if (verb == L"zoom" && f.size() == 2) {
    list.back()->user_zoom(static_cast<double>(number(1)) / 100.0);
  } else if (verb == L"fullscreen" && ((f.size() == 2 && (f[1] == L"0" || f[1] == L"1")) ||
                                       (f.size() == 3 && f[1] == L"1" && f[2] == L"sticky"))) {
    view->full_screen(f[1] == L"1", f.size() == 3);
  } else if (verb == L"key" && f.size() == 2 && f[1] == L"escape") {
    list.back()->key(VK_ESCAPE);
  } else if (verb == L"quit" && f.size() == 2) {
    PostQuitMessage(number(1));
  } else if (verb == L"session_end" && f.size() == 2) {
    known = end_session(f[1]);
  } else if (verb == L"close" && f.size() == 1) {
    PostMessageW(top_level(), WM_CLOSE, 0, 0);
  } else {
    known = false;
  }
  Record("done", to_utf8(verb)).number("seq", ++engine().done).flag("understood", known);
}

void poll_commands() {
  auto& state = engine();
  if (state.commands_path.empty()) return;
  HANDLE file = CreateFileW(state.commands_path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER at{};
  at.QuadPart = state.commands_read;
  SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
  char buffer[8192];
  DWORD read = 0;
  std::string added;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    added.append(buffer, read);
  }
  CloseHandle(file);
  state.commands_read += static_cast<LONGLONG>(added.size());
  state.partial_line += added;
  std::size_t end;
  while ((end = state.partial_line.find('\n')) != std::string::npos) {
    std::string line = state.partial_line.substr(0, end);
    state.partial_line.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) run_command(to_wide(line));
  }
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTasks) {
    auto tasks = std::move(engine().tasks);
    engine().tasks.clear();
    for (auto& task : tasks) task();
    return 0;
  }
  if (message == WM_TIMER && wparam == kPollTimer) {
    poll_commands();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool start_engine_window() {
  auto& state = engine();
  if (state.window != nullptr) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &procedure;
  window_class.hInstance = this_module();
  window_class.lpszClassName = L"FakeWebView2Engine";
  RegisterClassExW(&window_class);
  state.window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, window_class.hInstance, nullptr);
  if (state.window == nullptr) return false;
  state.commands_path = environment(L"VORNAK_FAKE_WEBVIEW2_COMMANDS");
  SetTimer(state.window, kPollTimer, 50, nullptr);
  return true;
}

const char* apartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return "none";
  switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA:
      return "STA";
    case APTTYPE_MTA:
      return "MTA";
    default:
      return "other";
  }
}

void describe_options(Record& record, IUnknown* options) {
  record.flag("options", options != nullptr);
  if (options == nullptr) return;
  ComPtr<ICoreWebView2EnvironmentOptions> base;
  if (SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&base)))) {
    auto read = [&](const char* key,
                    HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*)) {
      LPWSTR value = nullptr;
      if (SUCCEEDED((base.Get()->*get)(&value))) record.text(key, value);
      CoTaskMemFree(value);
    };
    read("additional_browser_arguments",
         &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments);
    read("language", &ICoreWebView2EnvironmentOptions::get_Language);
    read("target_compatible_browser_version",
         &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion);
    BOOL single_sign_on = FALSE;
    if (SUCCEEDED(base->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on))) {
      record.flag("single_sign_on", single_sign_on != FALSE);
    }
  }
  ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
  if (SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&schemes)))) {
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** list = nullptr;
    std::wstring described;
    if (SUCCEEDED(schemes->GetCustomSchemeRegistrations(&count, &list)) && list != nullptr) {
      for (UINT32 i = 0; i < count; ++i) {
        ICoreWebView2CustomSchemeRegistration* scheme = list[i];
        LPWSTR scheme_name = nullptr;
        BOOL secure = FALSE, authority = FALSE;
        UINT32 origin_count = 0;
        LPWSTR* origins = nullptr;
        scheme->get_SchemeName(&scheme_name);
        scheme->get_TreatAsSecure(&secure);
        scheme->get_HasAuthorityComponent(&authority);
        scheme->GetAllowedOrigins(&origin_count, &origins);
        described += std::wstring(scheme_name != nullptr ? scheme_name : L"") + L" secure=" +
                     (secure ? L"1" : L"0") + L" authority=" + (authority ? L"1" : L"0") +
                     L" origins=";
        auto& allowed = registered_schemes()[scheme_name != nullptr ? scheme_name : L""];
        allowed.clear();
        for (UINT32 o = 0; o < origin_count; ++o) {
          described += (o > 0 ? L"," : L"") + std::wstring(origins[o]);
          allowed.emplace_back(origins[o]);
          CoTaskMemFree(origins[o]);
        }
        described += L";";
        CoTaskMemFree(origins);
        CoTaskMemFree(scheme_name);
        scheme->Release();
      }
      CoTaskMemFree(list);
    }
    record.text("custom_schemes", described);
  }
}

}  // namespace

std::map<std::wstring, std::vector<std::wstring>>& registered_schemes() {
  static std::map<std::wstring, std::vector<std::wstring>> schemes;
  return schemes;
}

bool reversed_order() {
  static const bool reversed =
      fake_webview2::environment(L"VORNAK_FAKE_WEBVIEW2_HANDLER_ORDER") == L"reverse";
  return reversed;
}

namespace {

bool starts_with_folder(const std::wstring& path, const std::wstring& folder) {
  return !folder.empty() && path.size() > folder.size() &&
         CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL &&
         (path[folder.size()] == L'\\' || path[folder.size()] == L'/');
}

void set_machine_value(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
}

// The runtime updated itself to `folder` (…\Application\<version>): Edge Update's values
// for the machine's runtime name it from now on.
void update_runtime(const std::wstring& folder) {
  const std::wstring client = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
  const std::wstring base = L"SOFTWARE\\Microsoft\\EdgeUpdate\\";
  const std::wstring version = folder.substr(folder.find_last_of(L"\\/") + 1);
  set_machine_value(base + L"Clients\\" + client, L"pv", version);
  set_machine_value(base + L"ClientState\\" + client, L"EBWebView", folder);
  Record("event", "engine.Updated").text("folder", folder).text("version", version);
}

}  // namespace

// Whether the browser process has ended since the engine started.
bool& browser_exited() {
  static bool exited = false;
  return exited;
}

void browser_process_exited() {
  browser_exited() = true;
  for (const auto& controller : controllers()) controller->browser_exited();
  if (engine().environment) engine().environment->browser_exited();
  engine().environment.Reset();
  Record("event", "engine.BrowserProcessExited");
}

HRESULT creation_failure(const wchar_t* what) {
  static std::map<std::wstring, long> made;
  if (fake_webview2::environment(L"VORNAK_FAKE_WEBVIEW2_FAIL") != what) return S_OK;
  const std::wstring update = fake_webview2::environment(L"VORNAK_FAKE_WEBVIEW2_UPDATE_TO");
  if (!update.empty()) {
    wchar_t module_path[MAX_PATH] = L"";
    GetModuleFileNameW(this_module(), module_path, MAX_PATH);
    if (starts_with_folder(module_path, update)) return S_OK;
    update_runtime(update);
  }
  const std::wstring times = fake_webview2::environment(L"VORNAK_FAKE_WEBVIEW2_FAIL_TIMES");
  if (!times.empty() && made[what]++ >= std::wcstol(times.c_str(), nullptr, 10)) return S_OK;
  const std::wstring code = fake_webview2::environment(L"VORNAK_FAKE_WEBVIEW2_FAIL_CODE");
  return code.empty() ? E_FAIL : static_cast<HRESULT>(std::wcstoul(code.c_str(), nullptr, 0));
}

bool creation_held(const wchar_t* what) {
  const std::wstring held = fake_webview2::environment(L"VORNAK_FAKE_WEBVIEW2_HOLD");
  // "recovery": the environment made after the browser process ended, and only that.
  if (held == L"recovery") return browser_exited() && std::wstring(what) == L"environment";
  return held == what;
}

void post(std::function<void()> task) {
  engine().tasks.push_back(std::move(task));
  PostMessageW(engine().window, kRunTasks, 0, 0);
}

}  // namespace fake_webview2

using namespace fake_webview2;

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  wchar_t module_path[MAX_PATH] = L"";
  GetModuleFileNameW(this_module(), module_path, MAX_PATH);
  {
    Record record("call", "CreateWebViewEnvironmentWithOptionsInternal");
    record.flag("check_running_instance", check_running_instance)
        .number("runtime_type", runtime_type)
        .text("user_data_folder", user_data_folder)
        .text("engine_path", module_path)
        .utf8("apartment", apartment())
        .number("thread", GetCurrentThreadId());
    describe_options(record, options);
    // VORNAK_FAKE_WEBVIEW2_DEPENDENCY=NAME: the engine loads a DLL of its own by name, as the
    // runtime's engine does with those beside it; records where it came from (empty: none).
    const std::wstring dependency = environment(L"VORNAK_FAKE_WEBVIEW2_DEPENDENCY");
    if (!dependency.empty()) {
      wchar_t dependency_path[MAX_PATH] = L"";
      if (HMODULE loaded = LoadLibraryW(dependency.c_str()); loaded != nullptr) {
        GetModuleFileNameW(loaded, dependency_path, MAX_PATH);
      }
      record.text("dependency", dependency_path);
    }
  }
  if (handler == nullptr) return E_POINTER;
  if (!start_engine_window()) return HRESULT_FROM_WIN32(GetLastError());
  if (creation_held(L"environment")) return S_OK;
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> keep(handler);
  const HRESULT failure = creation_failure(L"environment");
  post([keep, failure] {
    Record("event", "ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler.Invoke")
        .flag("success", SUCCEEDED(failure))
        .number("result", static_cast<unsigned long>(failure))
        .number("thread", GetCurrentThreadId());
    if (FAILED(failure)) {
      keep->Invoke(failure, nullptr);
      return;
    }
    if (!engine().environment) engine().environment = make<Environment>();
    keep->Invoke(S_OK, engine().environment.Get());
  });
  return S_OK;
}
