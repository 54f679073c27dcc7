// A console program that exercises the Win32 backend's pieces one at a time, for the tests
// under Wine. It links the same backend and resources as the product.
//
//   probe icon FILE   writes "WIDTH HEIGHT" and the default window icon's RGBA bytes to FILE,
//                     or prints "absent" (exit code 3)
//   probe thread      runs a job on an 8 MiB context thread; prints its reserved stack and name
//   probe window      opens a window like the main one; prints its geometry, runs the loop and
//                     exits with the loop's code when the window is closed
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.hpp"
#include "platform/windows/dpi.hpp"
#include "platform/windows/event_loop.hpp"
#include "platform/windows/main_window.hpp"
#include "platform/windows/text.hpp"

namespace {

namespace platform = shell::platform;
namespace win32 = shell::platform::win32;

int probe_icon(const char* path) {
  const auto icon = platform::default_window_icon();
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

int probe_thread() {
  ULONG_PTR low = 0, high = 0;
  std::wstring name;
  auto ran = platform::run_on_thread("probe-context", 8 * 1024 * 1024, [&] {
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
  win32::declare_dpi_awareness();  // as the backend does before its first window
  auto loop = win32::EventLoop::create();
  if (!loop) return 1;
  const auto icon = platform::default_window_icon();
  platform::WindowSpec spec;
  spec.label = "main";
  spec.title = "Probe ventana \xc3\xb1";  // non-ASCII: the title crosses the boundary as UTF-16
  spec.width = 1320;
  spec.height = 860;
  spec.min_size = std::pair{1040.0, 680.0};
  spec.icon = &icon;
  auto window = win32::TopLevelWindow::create(spec);
  if (!window) {
    std::printf("failed: %s\n", window.error().message().c_str());
    return 1;
  }
  HWND handle = (*window)->handle();
  (*loop)->window_opened();
  (*window)->show([&] { (*loop)->window_closed(); });

  platform::LoopCallbacks callbacks;
  callbacks.on_ready = [&] {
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
  return (*loop)->run(std::move(callbacks));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "icon") == 0) return probe_icon(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "thread") == 0) return probe_thread();
  if (argc >= 2 && std::strcmp(argv[1], "window") == 0) return probe_window();
  std::fputs("usage: probe icon FILE | thread | window\n", stderr);
  return 2;
}
