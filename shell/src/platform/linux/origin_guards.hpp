// What a web view lets a page do beyond showing itself, decided by the trust rules of
// core/trust.hpp: ask for HTTP credentials, show script dialogs, start downloads, ask for
// permissions. A refused frame gets the 401, no dialog (prompt gives null, confirm false), no
// file and no question.
#pragma once

#include <webkit/webkit.h>

#include <string>
#include <string_view>

#include "core/trust.hpp"
#include "platform/linux/signal_connections.hpp"
#include "shell/window.hpp"

namespace shell::platform::gtk {

// One view's guards, owned with the view by its window: the window's classifier, the view's
// committed top document, and the credential and script-dialog guards that read them.
class OriginGuards {
 public:
  // Construct before the view loads anything.
  OriginGuards(WebKitWebView* view, WebKitUserContentManager* manager, OriginClassifier classify);
  OriginGuards(const OriginGuards&) = delete;
  OriginGuards& operator=(const OriginGuards&) = delete;

  // The trust of the origin of `address` in this view.
  [[nodiscard]] OriginTrust classifies(std::string_view address) const noexcept;
  // The trust and position of an asker the engine names by its origin, against the view's top
  // document as the caller knows it (the committed one, or the one loading).
  [[nodiscard]] core::Asker judge(std::string_view asker,
                                  std::string_view top_document) const noexcept {
    return core::judge_asker(classify_, asker, top_document);
  }

  // The address of the view's committed top document: what the user sees while another page
  // loads. Empty before the first commit.
  [[nodiscard]] const std::string& committed_top_document() const noexcept { return committed_; }

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;

  Borrowed<WebKitWebView> view_;
  OriginClassifier classify_;
  std::string committed_;
  SignalConnections signals_;  // the guards' own and those of the two below
};

// Installed by OriginGuards, each in a file of its own. Both only read `guards`; their handlers
// are kept in `signals`, which the guards end before they go.
void install_credential_guard(WebKitWebView* view, OriginGuards& guards,
                              SignalConnections& signals);
void install_script_dialog_guard(WebKitWebView* view, WebKitUserContentManager* manager,
                                 OriginGuards& guards, SignalConnections& signals);

}  // namespace shell::platform::gtk
