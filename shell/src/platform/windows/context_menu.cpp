#include "context_menu.hpp"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com.hpp"
#include "core/window_texts.hpp"
#include "handles.hpp"
#include "shell/opener.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// The handlers of the items of the menu shown last, filed together: the next menu replaces
// them, and the web view removes them with its own.
constexpr char kMenuItems = 0;

using Item = wv2::ICoreWebView2ContextMenuItem;
using Target = wv2::ICoreWebView2ContextMenuTarget;
using UniqueGlobal = Unique<HGLOBAL, &::GlobalFree>;

// The clipboard, open for `owner` while this lives.
class OpenClipboardFor {
 public:
  explicit OpenClipboardFor(HWND owner) noexcept : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenClipboardFor() {
    if (open_) CloseClipboard();
  }
  OpenClipboardFor(const OpenClipboardFor&) = delete;
  OpenClipboardFor& operator=(const OpenClipboardFor&) = delete;
  [[nodiscard]] bool open() const noexcept { return open_; }

 private:
  bool open_;
};

Result<void> copy_text(HWND owner, std::wstring_view text) {
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
  if (!memory) return fail("cannot copy the link: " + describe_system_error(GetLastError()));
  auto* copy = static_cast<wchar_t*>(GlobalLock(memory.get()));
  if (copy == nullptr)
    return fail("cannot copy the link: " + describe_system_error(GetLastError()));
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  GlobalUnlock(memory.get());

  const OpenClipboardFor clipboard(owner);
  if (!clipboard.open() || EmptyClipboard() == FALSE ||
      SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr) {
    return fail("cannot copy the link: " + describe_system_error(GetLastError()));
  }
  (void)memory.release();  // the clipboard owns it now
  return {};
}

// The link under the pointer, read when the menu opens: a page that changes the link
// afterwards changes nothing. None when the target has no link, or one that does not parse.
std::optional<url::Url> link_of(Target* target) {
  BOOL has_link = FALSE;
  if (FAILED(target->get_HasLinkUri(&has_link)) || has_link == FALSE) return std::nullopt;
  auto parsed = url::parse(to_utf8(read_string(target, &Target::get_LinkUri)));
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

struct OwnItem {
  std::wstring label;
  std::function<void()> chosen;
};

// The link's menu, in place of the engine's. Everything that may fail comes first: should one
// of the program's items not be made, the engine's menu stays as it is.
void replace_menu(wv2::ICoreWebView2ContextMenuItemCollection* menu,
                  wv2::ICoreWebView2Environment9* environment, const std::vector<OwnItem>& own,
                  EventRegistrations& events) {
  std::vector<ComPtr<Item>> made;
  for (const auto& wanted : own) {
    ComPtr<Item> item;
    if (FAILED(environment->CreateContextMenuItem(wanted.label.c_str(), nullptr,
                                                  wv2::COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND,
                                                  item.put())) ||
        !item) {
      return;
    }
    auto handler = make_handler<wv2::ICoreWebView2CustomItemSelectedEventHandler>(
        [chosen = wanted.chosen](Item*, IUnknown*) {
          chosen();
          return S_OK;
        });
    if (FAILED(events.add(item.get(), &Item::add_CustomItemSelected,
                          &Item::remove_CustomItemSelected, handler, &kMenuItems))) {
      events.remove_group(&kMenuItems);
      return;
    }
    made.push_back(std::move(item));
  }
  UINT32 count = 0;
  if (FAILED(menu->get_Count(&count))) return;
  for (UINT32 index = count; index > 0; --index) menu->RemoveValueAtIndex(index - 1);
  for (UINT32 index = 0; index < made.size(); ++index) {
    menu->InsertValueAtIndex(index, made[index].get());
  }
}

}  // namespace

void install_context_menu(wv2::ICoreWebView2* view, wv2::ICoreWebView2Environment* environment,
                          TopLevelWindow& window, EventRegistrations& events) {
  auto menus = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_11>();
  auto items = ComPtr<wv2::ICoreWebView2Environment>::retain(environment)
                   .query<wv2::ICoreWebView2Environment9>();
  if (!menus || !items) return;
  events.add(menus.get(), &wv2::ICoreWebView2_11::add_ContextMenuRequested,
             &wv2::ICoreWebView2_11::remove_ContextMenuRequested,
             make_handler<wv2::ICoreWebView2ContextMenuRequestedEventHandler>(
                 [&window, &events, items](wv2::ICoreWebView2*,
                                           wv2::ICoreWebView2ContextMenuRequestedEventArgs* args) {
                   // The previous menu is closed: its items can no longer be chosen.
                   events.remove_group(&kMenuItems);
                   if (args == nullptr) return S_OK;
                   // Neither Handled nor a deferral: the engine shows the menu once this returns.
                   ComPtr<Target> target;
                   ComPtr<wv2::ICoreWebView2ContextMenuItemCollection> menu;
                   if (FAILED(args->get_ContextMenuTarget(target.put())) || !target ||
                       FAILED(args->get_MenuItems(menu.put())) || !menu) {
                     return S_OK;
                   }
                   auto link = link_of(target.get());
                   if (!link) return S_OK;  // the engine's menu, unchanged

                   std::vector<OwnItem> own;
                   if (link->scheme() == "http" || link->scheme() == "https") {
                     // Chosen inside the engine's callback: the opener hands it over once that has
                     // returned. A failure concerns this one address: dropped, as for every
                     // hand-over.
                     own.push_back({to_utf16(core::texts::kOpenInBrowser),
                                    [address = *link] { (void)opener::open_url(address); }});
                   }
                   own.push_back({to_utf16(core::texts::kCopyAddress),
                                  [&window, text = to_utf16(link->href())] {
                                    (void)copy_text(window.handle(), text);
                                  }});
                   replace_menu(menu.get(), items.get(), own, events);
                   return S_OK;
                 }));
}

}  // namespace shell::platform::win32
