#include "web_view.hpp"

#include <shlobj.h>

#include <cstdio>
#include <string>
#include <variant>

#include "backend.hpp"
#include "bridge.hpp"
#include "downloads.hpp"
#include "environment_options.hpp"
#include "event_loop.hpp"
#include "host_requests.hpp"
#include "local_scheme.hpp"
#include "navigation_policy.hpp"
#include "text.hpp"
#include "webview2_runtime.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// Developer tools are for debug builds, as on Linux.
#ifdef NDEBUG
constexpr BOOL kDeveloperTools = FALSE;
#else
constexpr BOOL kDeveloperTools = TRUE;
#endif

// The answer of one asynchronous engine call, shared with its completion handler, which may
// outlive the call when the loop is asked to end first.
template <class Object>
struct Pending {
  bool done = false;
  HRESULT result = E_PENDING;
  ComPtr<Object> object;
};

Result<void> wait_for(const std::function<bool()>& done, const char* what) {
  if (!EventLoop::pump_until(done)) {
    return fail(std::string("the application was closed while ") + what);
  }
  return {};
}

std::optional<std::wstring> local_app_data() {
  wchar_t* path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
  std::optional<std::wstring> folder;
  if (SUCCEEDED(result) && path != nullptr) folder = std::wstring(path);
  CoTaskMemFree(path);
  return folder;
}

Result<void> apply_settings(wv2::ICoreWebView2* view) {
  ComPtr<wv2::ICoreWebView2Settings> settings;
  if (const HRESULT result = view->get_Settings(settings.put()); FAILED(result) || !settings) {
    return fail("cannot read the web view's settings: " + describe_hresult(result));
  }
  settings->put_IsScriptEnabled(TRUE);
  settings->put_IsWebMessageEnabled(TRUE);  // the page bridge's channel
  settings->put_AreDefaultScriptDialogsEnabled(TRUE);
  settings->put_IsStatusBarEnabled(TRUE);
  settings->put_AreDevToolsEnabled(kDeveloperTools);
  // The context menu, zoom, printing, the engine's error pages and its download flyout are
  // what users of a browser window expect; they stay on.
  settings->put_AreDefaultContextMenusEnabled(TRUE);
  settings->put_IsZoomControlEnabled(TRUE);
  settings->put_IsBuiltInErrorPageEnabled(TRUE);
  // No native object is ever handed to pages.
  settings->put_AreHostObjectsAllowed(FALSE);
  if (auto keys = settings.query<wv2::ICoreWebView2Settings3>()) {
    keys->put_AreBrowserAcceleratorKeysEnabled(TRUE);
  }
  return {};
}

// A render-process crash reloads the page once; if the reloaded page crashes too the engine's
// error page stays. The next navigation that is not that reload re-arms it. A failed browser
// process leaves no web view to recover: the application ends.
void install_process_failure_handling(wv2::ICoreWebView2* view, TopLevelWindow& window) {
  struct State {
    bool reload_started = false;  // the reload after a crash has not raised its navigation yet
    bool reloaded = false;        // the current page is that reload
  };
  auto state = std::make_shared<State>();
  EventRegistrationToken token{};
  view->add_NavigationStarting(
      make_handler<wv2::ICoreWebView2NavigationStartingEventHandler>(
          [state](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs*) {
            if (state->reload_started) {
              state->reload_started = false;
            } else {
              state->reloaded = false;
            }
            return S_OK;
          })
          .get(),
      &token);
  view->add_ProcessFailed(
      make_handler<wv2::ICoreWebView2ProcessFailedEventHandler>(
          [state, &window](wv2::ICoreWebView2* sender,
                           wv2::ICoreWebView2ProcessFailedEventArgs* args) {
            wv2::COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            if (args == nullptr || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
            if (kind == wv2::COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
              window.backend().engine_failed(
                  "the web engine's browser process ended unexpectedly; the window cannot "
                  "show pages any more");
              return S_OK;
            }
            if (kind == wv2::COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
                !state->reloaded && sender != nullptr) {
              state->reloaded = true;
              state->reload_started = true;
              sender->Reload();
            }
            return S_OK;
          })
          .get(),
      &token);
}

// Adds the scripts, in order, to every document the view creates from now on; waits until the
// engine has them all, so that the first page already gets them.
Result<void> add_document_scripts(wv2::ICoreWebView2* view,
                                  const std::vector<std::wstring>& scripts) {
  struct Added {
    std::size_t answered = 0;
    HRESULT failure = S_OK;
  };
  auto added = std::make_shared<Added>();
  for (const auto& script : scripts) {
    auto handler =
        make_handler<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            [added](HRESULT result, LPCWSTR) {
              ++added->answered;
              if (FAILED(result)) added->failure = result;
              return S_OK;
            });
    if (const HRESULT result =
            view->AddScriptToExecuteOnDocumentCreated(script.c_str(), handler.get());
        FAILED(result)) {
      return fail("cannot add the page scripts: " + describe_hresult(result));
    }
  }
  if (auto waited = wait_for([&] { return added->answered == scripts.size(); },
                             "the page scripts were being added");
      !waited) {
    return waited;
  }
  if (FAILED(added->failure)) {
    return fail("cannot add the page scripts: " + describe_hresult(added->failure));
  }
  return {};
}

// The window's own page scripts run in the top document only, as on Linux; the engine runs
// document scripts in every frame.
std::wstring top_document_only(const std::string& script) {
  return to_utf16("if (window === window.top) {\n" + script + "\n}\n");
}

}  // namespace

Result<std::unique_ptr<WebEnvironment>> WebEnvironment::create(const Context& context) {
  auto runtime = load_webview2_runtime(context.config.bundle.windows.webview_install_mode);
  if (!runtime) {
    if (runtime.error().missing) show_missing_webview2_dialog();
    return fail("failed to create the web view: " + runtime.error().text);
  }
  const auto base = local_app_data();
  if (!base)
    return fail("failed to create the web view: the local application data folder is unknown");
  // Beside the executable (the engine's default) is not writable under Program Files, and
  // the sign-in cookies must survive a restart.
  const std::string& identifier = context.config.identifier;
  const std::wstring user_data =
      *base + L"\\" + (identifier.empty() ? std::wstring(L"shell") : to_utf16(identifier));

  auto pending = std::make_shared<Pending<wv2::ICoreWebView2Environment>>();
  auto handler = make_handler<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [pending](HRESULT result, wv2::ICoreWebView2Environment* environment) {
        pending->result = result;
        pending->object = ComPtr<wv2::ICoreWebView2Environment>::retain(environment);
        pending->done = true;
        return S_OK;
      });
  const auto options = make_environment_options(to_utf16(kLocalOriginScheme));
  const HRESULT started = runtime->create_environment(
      true, static_cast<int>(runtime->kind), user_data.c_str(), options.get(), handler.get());
  if (FAILED(started)) {
    return fail("failed to create the web view: the WebView2 engine did not start: " +
                describe_hresult(started));
  }
  if (auto waited = wait_for([&] { return pending->done; }, "the web engine was starting");
      !waited) {
    return std::unexpected(waited.error());
  }
  if (FAILED(pending->result) || !pending->object) {
    return fail("failed to create the web view: the WebView2 engine did not start: " +
                describe_hresult(FAILED(pending->result) ? pending->result : E_POINTER));
  }
  return std::make_unique<WebEnvironment>(context, std::move(pending->object));
}

WebEnvironment::WebEnvironment(const Context& context,
                               ComPtr<wv2::ICoreWebView2Environment> environment)
    : context_(context), environment_(std::move(environment)) {}

WebView::~WebView() {
  close();
}

void WebView::close() noexcept {
  if (controller) controller->Close();
  controller.reset();
  view.reset();
}

Result<std::unique_ptr<WebView>> create_web_view(WebEnvironment& web, TopLevelWindow& window,
                                                 UINT may_close) {
  auto pending = std::make_shared<Pending<wv2::ICoreWebView2Controller>>();
  auto handler = make_handler<wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [pending](HRESULT result, wv2::ICoreWebView2Controller* controller) {
        pending->result = result;
        pending->object = ComPtr<wv2::ICoreWebView2Controller>::retain(controller);
        pending->done = true;
        return S_OK;
      });
  if (const HRESULT started =
          web.environment()->CreateCoreWebView2Controller(window.handle(), handler.get());
      FAILED(started)) {
    return fail("failed to create the web view: " + describe_hresult(started));
  }
  if (auto waited = wait_for([&] { return pending->done; }, "the web view was being created");
      !waited) {
    return std::unexpected(waited.error());
  }
  if (FAILED(pending->result) || !pending->object) {
    return fail("failed to create the web view: " +
                describe_hresult(FAILED(pending->result) ? pending->result : E_POINTER));
  }

  auto web_view = std::make_unique<WebView>();
  web_view->controller = std::move(pending->object);
  if (const HRESULT result = web_view->controller->get_CoreWebView2(web_view->view.put());
      FAILED(result) || !web_view->view) {
    return fail("failed to create the web view: " + describe_hresult(result));
  }
  wv2::ICoreWebView2* view = web_view->view.get();
  if (auto set = apply_settings(view); !set) return std::unexpected(set.error());

  std::vector<std::wstring> scripts;
  for (const auto& script : window.backend().page_bridge().scripts()) scripts.push_back(script);
  for (const auto& script : window.spec().page_scripts)
    scripts.push_back(top_document_only(script));
  if (auto added = add_document_scripts(view, scripts); !added)
    return std::unexpected(added.error());

  install_navigation_policy(view, window);
  if (auto served = serve_local_origin(view, web.environment(), window); !served) {
    return std::unexpected(served.error());
  }
  web_view->downloads = install_download_handling(view, window);
  web_view->leave = PageLeave::install(view, window.handle(), may_close);
  install_host_request_handling(view, window);
  install_process_failure_handling(view, window);
  window.backend().page_bridge().attach(window, view);

  web_view->controller->put_IsVisible(TRUE);
  return web_view;
}

void load_content(wv2::ICoreWebView2* view, const WindowContent& content) {
  std::string address;
  if (const auto* external = std::get_if<ExternalUrl>(&content)) {
    address = external->url.href();
  } else {
    address = local_address(std::get<LocalPath>(content).path);
  }
  view->Navigate(to_utf16(address).c_str());
}

}  // namespace shell::platform::win32
