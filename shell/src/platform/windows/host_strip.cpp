#include "host_strip.hpp"

#include <optional>
#include <string>

#include "com.hpp"
#include "core/host_strip.hpp"
#include "dpi.hpp"
#include "offline_page.hpp"
#include "text.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// The strip's height in logical pixels.
constexpr double kStripHeight = 28;

}  // namespace

HostStrip::HostStrip(HWND window, const OriginClassifier& classify)
    : window_(window), classify_(classify) {
  // A label: the user can read the host and the page cannot reach it. A long host keeps its
  // end, which names the site.
  strip_ = CreateWindowExW(
      0, L"STATIC", L"",
      WS_CHILD | WS_CLIPSIBLINGS | SS_LEFT | SS_CENTERIMAGE | SS_PATHELLIPSIS | SS_NOPREFIX, 0, 0,
      0, 0, window, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (strip_ != nullptr) {
    SendMessageW(strip_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  }
}

void HostStrip::show_for(std::string_view top_document) noexcept {
  if (strip_ == nullptr) return;
  std::optional<std::string> host;
  try {
    host = core::host_strip(classify_, top_document);
    if (host) SetWindowTextW(strip_, to_utf16(" " + *host).c_str());
  } catch (...) {
    // Whose page it is cannot be told: not the service's.
    host = "?";
    SetWindowTextW(strip_, L" ?");
  }
  shown_ = host.has_value();
  ShowWindow(strip_, shown_ ? SW_SHOWNA : SW_HIDE);
}

int HostStrip::place(const RECT& client) noexcept {
  if (!shown_) return 0;
  const int height = scale(kStripHeight, dpi_of_window(window_));
  SetWindowPos(strip_, HWND_TOP, client.left, client.top, client.right - client.left, height,
               SWP_NOACTIVATE);
  return height;
}

void install_host_strip(wv2::ICoreWebView2* view, TopLevelWindow& window,
                        std::shared_ptr<const OfflinePage> offline, EventRegistrations& events) {
  auto changed = make_handler<wv2::ICoreWebView2SourceChangedEventHandler>(
      [&window, offline = std::move(offline)](wv2::ICoreWebView2* sender,
                                              wv2::ICoreWebView2SourceChangedEventArgs*) {
        // The window's own page about a failed load stands for the address that failed.
        std::wstring source = read_string(sender, &wv2::ICoreWebView2::get_Source);
        if (auto failed = offline ? offline->stands_for(source) : std::nullopt) {
          source = std::move(*failed);
        }
        window.host_strip().show_for(to_utf8(source));
        window.fit_web_view();
        return S_OK;
      });
  events.add(view, &wv2::ICoreWebView2::add_SourceChanged,
             &wv2::ICoreWebView2::remove_SourceChanged, changed);
}

}  // namespace shell::platform::win32
