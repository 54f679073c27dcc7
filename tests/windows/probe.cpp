// A console program that exercises the Win32 backend's pieces one at a time, for the tests
// under Wine. It links the same backend and resources as the product.
//
//   probe icon FILE   writes "WIDTH HEIGHT" and the default window icon's RGBA bytes to FILE,
//                     or prints "absent" (exit code 3)
//   probe thread [BYTES]  runs a job on a context thread reserving BYTES (8 MiB by default);
//                     prints its reserved stack and name, or "failed: " and the error
//   probe window      opens a window like the main one through the backend (a runtime must be
//                     installed); prints its geometry, runs the loop and exits with the loop's
//                     code when the window is closed
//   probe host URL    parses the URL (domain to ASCII the Windows way); prints its host
//   probe open URL [inside]
//                     hands the parsed URL to the opener; prints "opened" or the error. With
//                     "inside", asks from inside a handler object the backend gives the engine
//                     (as a page command does in WebMessageReceived), marked the way the test
//                     engine marks its handlers (VORNAK_FAKE_WEBVIEW2_IN_HANDLER), then runs the
//                     event loop until what it queued has run
//   probe load NAME   loads the DLL NAME by name alone, as a careless LoadLibrary would; prints
//                     "loaded" or "refused"
//   probe engine-folder fixed|download
//                     makes the backend for a context with that WebView2 install mode (a fixed
//                     runtime in the folder "runtime"); prints the fixed-version folder the
//                     runtime search is given, then WEBVIEW2_BROWSER_EXECUTABLE_FOLDER as the
//                     process environment holds it afterwards (what a started program inherits)
//   probe early-web   makes the backend and asks it for the web engine's environment before any
//                     window exists; prints "returned" if that comes back
//   probe wait WHERE until|for
//                     runs one of the event loop's waits (pump_until, pump_for) from WHERE:
//                     "outside" any engine callback, "inside" a handler object the backend gives
//                     the engine, or "after" such a handler returned; prints "ran" or "refused"
//   probe scale LOGICAL DPI
//                     prints the whole device pixels a window size of LOGICAL pixels takes at DPI
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/windows/backend.hpp"
#include "platform/windows/com.hpp"
#include "platform/windows/dpi.hpp"
#include "platform/windows/event_loop.hpp"
#include "platform/windows/handles.hpp"
#include "platform/windows/text.hpp"
#include "platform/windows/webview2_runtime.hpp"
#include "shell/opener.hpp"
#include "url/url.hpp"

namespace {

namespace platform = shell::platform;
namespace win32 = shell::platform::win32;

int probe_icon(const char* path) {
  const auto icon = platform::default_window_icon({});
  if (!icon) {
    std::puts("absent");
    return 3;
  }
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 2;
  std::fwrite(icon->rgba.data(), 1, icon->rgba.size(), out);
  std::fclose(out);
  std::printf("%u %u\n", icon->width, icon->height);
  return 0;
}

using GetThreadDescriptionFn = HRESULT WINAPI(HANDLE, PWSTR*);

int probe_thread(std::size_t reserve) {
  ULONG_PTR low = 0, high = 0;
  std::wstring name;
  auto ran = platform::run_on_thread("probe-context", reserve, [&] {
    GetCurrentThreadStackLimits(&low, &high);
    if (auto* describe = win32::system_function<GetThreadDescriptionFn>(L"kernel32.dll",
                                                                        "GetThreadDescription")) {
      wchar_t* text = nullptr;
      if (SUCCEEDED(describe(GetCurrentThread(), &text)) && text != nullptr) name = text;
      LocalFree(text);
    }
  });
  if (!ran) {
    std::printf("failed: %s\n", ran.error().message().c_str());
    return 1;
  }
  std::printf("reserved=%llu name=%s\n", static_cast<unsigned long long>(high - low),
              win32::to_utf8(name).c_str());
  return 0;
}

int probe_window() {
  shell::Context context;
  context.config.identifier = "es.vornak.probe";
  auto backend = platform::make_backend(context);
  if (!backend) {
    std::printf("failed: %s\n", backend.error().message().c_str());
    return 1;
  }
  const auto icon = platform::default_window_icon({});
  platform::LoopCallbacks callbacks;
  callbacks.on_ready = [&] {
    platform::WindowSpec spec;
    spec.label = "main";
    spec.title = "Probe ventana \xc3\xb1";  // non-ASCII: the title crosses as UTF-16
    spec.content = shell::LocalPath{"/index.html"};
    spec.width = 1320;
    spec.height = 860;
    spec.min_size = std::pair{1040.0, 680.0};
    spec.icon = &icon;
    if (auto created = (*backend)->create_window(std::move(spec)); !created) {
      std::printf("failed: %s\n", created.error().message().c_str());
      std::fflush(stdout);
      (*backend)->exit(1);
      return;
    }
    HWND handle = FindWindowW(L"ShellTopLevelWindow", nullptr);
    RECT client{};
    GetClientRect(handle, &client);
    MINMAXINFO limits{};
    SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT frame{};
    GetWindowRect(handle, &frame);
    wchar_t title[128] = {};
    GetWindowTextW(handle, title, 128);
    const bool has_icon = SendMessageW(handle, WM_GETICON, ICON_BIG, 0) != 0;
    std::printf("client=%ldx%ld frame=%ldx%ld min_track=%ldx%ld icon=%d title=%s\n", client.right,
                client.bottom, frame.right - frame.left, frame.bottom - frame.top,
                limits.ptMinTrackSize.x, limits.ptMinTrackSize.y, has_icon ? 1 : 0,
                win32::to_utf8(title).c_str());
    std::fflush(stdout);
  };
  return (*backend)->run(std::move(callbacks));
}

int probe_host(const std::string& text) {
  const auto parsed = url::parse(text);
  if (!parsed) {
    std::printf("error: %s\n", std::string(parsed.error().description()).c_str());
    return 1;
  }
  std::printf("%s\n", std::string(parsed->host().value_or("(none)")).c_str());
  return 0;
}

int probe_open(const std::string& text, bool inside) {
  const auto parsed = url::parse(text);
  if (!parsed) return 1;
  shell::Result<void> opened;
  if (!inside) {
    opened = shell::opener::open_url(*parsed);
  } else {
    auto loop = win32::EventLoop::create();
    if (!loop) return 1;
    auto handler = win32::make_handler<win32::wv2::ICoreWebView2ExecuteScriptCompletedHandler>(
        [&](HRESULT, LPCWSTR) {
          SetEnvironmentVariableW(L"VORNAK_FAKE_WEBVIEW2_IN_HANDLER", L"probe");
          opened = shell::opener::open_url(*parsed);
          SetEnvironmentVariableW(L"VORNAK_FAKE_WEBVIEW2_IN_HANDLER", nullptr);
          return S_OK;
        });
    handler->Invoke(S_OK, L"null");
    // Queued after whatever the handler queued: the loop runs that first.
    (*loop)->exit(0);
    (*loop)->run({});
  }
  std::printf("%s\n", opened ? "opened" : opened.error().message().c_str());
  return opened ? 0 : 1;
}

int probe_load(const std::string& name) {
  const std::wstring wide = win32::to_utf16(name);
  HMODULE module = LoadLibraryW(wide.c_str());
  std::puts(module != nullptr ? "loaded" : "refused");
  return 0;
}

int probe_engine_folder(const std::string& mode) {
  shell::Context context;
  if (mode == "fixed") {
    context.config.bundle.windows.webview_install_mode = {shell::WebviewInstallKind::FixedRuntime,
                                                          false, "runtime"};
  }
  const auto backend = platform::make_backend(context);
  if (!backend) {
    std::printf("failed: %s\n", backend.error().message().c_str());
    return 1;
  }
  const auto searched =
      win32::fixed_runtime_folder(context.config.bundle.windows.webview_install_mode);
  std::printf("%s\n", searched ? win32::to_utf8(*searched).c_str() : "(none)");
  wchar_t folder[32768] = {};
  const DWORD length =
      GetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", folder, 32768);
  std::printf("%s\n", length > 0 ? win32::to_utf8(folder).c_str() : "(unset)");
  return 0;
}

int probe_early_web() {
  shell::Context context;
  const auto backend = platform::make_backend(context);
  if (!backend) {
    std::printf("failed: %s\n", backend.error().message().c_str());
    return 1;
  }
  static_cast<void>(static_cast<win32::Win32Backend&>(**backend).web());
  std::puts("returned");
  return 0;
}

// The wait, with a message queued for it to dispatch.
bool wait_ran(const std::string& wait) {
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  if (wait == "for") {
    return win32::EventLoop::pump_for(std::chrono::milliseconds(20)).has_value();
  }
  int checks = 0;
  return win32::EventLoop::pump_until([&] { return ++checks > 1; }).has_value();
}

int probe_wait(const std::string& where, const std::string& wait) {
  bool ran = false;
  if (where == "outside") {
    ran = wait_ran(wait);
  } else {
    auto handler = win32::make_handler<win32::wv2::ICoreWebView2ExecuteScriptCompletedHandler>(
        [&](HRESULT, LPCWSTR) {
          if (where == "inside") ran = wait_ran(wait);
          return S_OK;
        });
    handler->Invoke(S_OK, L"null");
    if (where == "after") ran = wait_ran(wait);
  }
  std::puts(ran ? "ran" : "refused");
  return 0;
}

int probe_scale(const std::string& logical, const std::string& dpi) {
  std::printf("%d\n", win32::scale(std::strtod(logical.c_str(), nullptr),
                                   static_cast<UINT>(std::stoul(dpi))));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** wide_argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(win32::to_utf8(wide_argv[i]));
  if (args.size() >= 2 && args[0] == "icon") return probe_icon(args[1].c_str());
  if (args.size() >= 1 && args[0] == "thread") {
    return probe_thread(args.size() >= 2 ? std::stoull(args[1]) : 8 * 1024 * 1024);
  }
  if (args.size() >= 1 && args[0] == "window") return probe_window();
  if (args.size() >= 2 && args[0] == "host") return probe_host(args[1]);
  if (args.size() >= 2 && args[0] == "open") {
    return probe_open(args[1], args.size() >= 3 && args[2] == "inside");
  }
  if (args.size() >= 2 && args[0] == "engine-folder") return probe_engine_folder(args[1]);
  if (args.size() >= 2 && args[0] == "load") return probe_load(args[1]);
  if (args.size() >= 1 && args[0] == "early-web") return probe_early_web();
  if (args.size() >= 3 && args[0] == "wait") return probe_wait(args[1], args[2]);
  if (args.size() >= 3 && args[0] == "scale") return probe_scale(args[1], args[2]);
  std::fputs(
      "usage: probe icon FILE | thread | window | host URL | open URL [inside] | "
      "engine-folder MODE | "
      "load NAME | early-web | wait WHERE until|for | scale LOGICAL DPI\n",
      stderr);
  return 2;
}
