// Downloads: judged by the document that started them (core::may_start_download: the top
// document when it is trusted there, a frame only on the service; data: never), written by the
// engine into a private staging folder of their own, and moved into the user's Downloads folder
// when finished under a name no file there has, taken atomically. The engine's side files
// (".wkdownload") live only in the staging folder, a cancelled or failed download leaves nothing,
// and every saved file is announced in its window. The downloads still running are known per web
// view, so that closing a window can ask about them first.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <functional>

namespace shell::platform::gtk {

// `staging` is a folder only this application writes to, on the same file system as the
// Downloads folder where possible (a move across file systems copies).
void install_download_handling(WebKitNetworkSession* session, std::filesystem::path staging);

// Whether a download that `view` started is still running.
[[nodiscard]] bool has_running_downloads(WebKitWebView* view) noexcept;

// Cancels the downloads `view` started that are still running. `then` runs once the engine has
// let go of each of them and their staging copies are gone (at once when there are none; after a
// few seconds at most): ending the process before that could leave a copy behind.
void cancel_downloads(WebKitWebView* view, std::function<void()> then) noexcept;

}  // namespace shell::platform::gtk
