#include "web_view.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <variant>

#include "backend.hpp"
#include "bridge.hpp"
#include "context_menu.hpp"
#include "crash_recovery.hpp"
#include "credentials.hpp"
#include "downloads.hpp"
#include "environment_options.hpp"
#include "event_loop.hpp"
#include "external_schemes.hpp"
#include "local_scheme.hpp"
#include "navigation_policy.hpp"
#include "offline_page.hpp"
#include "permission_requests.hpp"
#include "script_dialogs.hpp"
#include "shell/fatal.hpp"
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

Error wait_stopped(EventLoop::WaitStop stop, const std::string& what) {
  if (stop == EventLoop::WaitStop::Ending) {
    return Error::exit_request("the application was closed while " + what);
  }
  return Error("cannot wait for the web engine inside one of its callbacks while " + what);
}

Result<void> wait_for(const std::function<bool()>& done, const char* what) {
  if (auto waited = EventLoop::pump_until(done); !waited) {
    return std::unexpected(wait_stopped(waited.error(), what));
  }
  return {};
}

Result<void> apply_settings(wv2::ICoreWebView2* view) {
  ComPtr<wv2::ICoreWebView2Settings> settings;
  if (const HRESULT result = view->get_Settings(settings.put()); FAILED(result) || !settings) {
    return fail("cannot read the web view's settings: " + describe_hresult(result));
  }
  settings->put_IsScriptEnabled(TRUE);
  settings->put_IsWebMessageEnabled(TRUE);  // the page bridge's channel
  // Off: the window shows the dialogs a page may have itself (script_dialogs.hpp); the
  // engine raises ScriptDialogOpening only while its own are off.
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  settings->put_IsStatusBarEnabled(TRUE);
  settings->put_AreDevToolsEnabled(kDeveloperTools);
  // The context menu, zoom, printing and the engine's download flyout are what users of a
  // browser window expect; they stay on.
  settings->put_AreDefaultContextMenusEnabled(TRUE);
  settings->put_IsZoomControlEnabled(TRUE);
  // Off: a page that cannot be loaded gets the window's own page (offline_page.hpp), in the
  // application's language and with its "Reintentar", as on Linux.
  settings->put_IsBuiltInErrorPageEnabled(FALSE);
  // No native object is ever handed to pages.
  settings->put_AreHostObjectsAllowed(FALSE);
  if (auto keys = settings.query<wv2::ICoreWebView2Settings3>()) {
    keys->put_AreBrowserAcceleratorKeysEnabled(TRUE);
  }
  return {};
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

// Keeps the address the top document is on, read at each completed navigation (a failed one
// too: its address is the one the window shows), for when the view no longer answers.
void keep_address(wv2::ICoreWebView2* view, const std::shared_ptr<std::wstring>& address,
                  EventRegistrations& events) {
  events.add(
      view, &wv2::ICoreWebView2::add_NavigationCompleted,
      &wv2::ICoreWebView2::remove_NavigationCompleted,
      make_handler<wv2::ICoreWebView2NavigationCompletedEventHandler>(
          [address](wv2::ICoreWebView2* sender, wv2::ICoreWebView2NavigationCompletedEventArgs*) {
            std::wstring source = read_string(sender, &wv2::ICoreWebView2::get_Source);
            if (!source.empty()) *address = std::move(source);
            return S_OK;
          }));
}

Error runtime_failure(const RuntimeError& error) {
  if (error.missing) show_missing_webview2_dialog();
  return Error("failed to create the web view: " + error.text);
}

}  // namespace

Result<std::unique_ptr<WebEnvironment>> WebEnvironment::create(const Context& context) {
  auto runtime = load_webview2_runtime(context.config.bundle.windows.webview_install_mode);
  if (!runtime) return std::unexpected(runtime_failure(runtime.error()));
  set_fatal_runtime_version(to_string(runtime->version));
  const auto folder = user_state_folder(context.config);
  if (folder.empty())
    return fail("failed to create the web view: the local application data folder is unknown");
  // Beside the executable (the engine's default) is not writable under Program Files, and
  // the sign-in cookies must survive a restart.
  return std::make_unique<WebEnvironment>(context, std::move(*runtime), to_utf16(folder));
}

WebEnvironment::WebEnvironment(const Context& context, LoadedRuntime runtime,
                               std::wstring user_data)
    : context_(context), runtime_(std::move(runtime)), user_data_(std::move(user_data)) {}

WebEnvironment::~WebEnvironment() = default;

std::expected<void, RuntimeError> WebEnvironment::restart() {
  environment_.reset();
  auto runtime = load_webview2_runtime(context_.config.bundle.windows.webview_install_mode);
  if (!runtime) return std::unexpected(std::move(runtime.error()));
  runtime_ = std::move(*runtime);
  set_fatal_runtime_version(to_string(runtime_.version));
  return {};
}

std::expected<void, RuntimeError> WebEnvironment::replace(wv2::ICoreWebView2Environment* lost) {
  if (environment_ && environment_.get() != lost) return {};
  return restart();
}

std::expected<wv2::ICoreWebView2Environment*, StepFailure> WebEnvironment::start() {
  if (environment_) return environment_.get();
  auto pending = std::make_shared<Pending<wv2::ICoreWebView2Environment>>();
  auto handler = make_handler<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [pending](HRESULT result, wv2::ICoreWebView2Environment* environment) {
        pending->result = result;
        pending->object = ComPtr<wv2::ICoreWebView2Environment>::retain(environment);
        pending->done = true;
        return S_OK;
      });
  const auto options = make_environment_options(
      to_utf16(kLocalOriginScheme),
      to_utf16(std::string(kLocalOriginScheme) + "://" + kLocalOriginHost));
  const HRESULT started = runtime_.create_environment(
      true, static_cast<int>(runtime_.kind), user_data_.c_str(), options.get(), handler.get());
  if (FAILED(started)) return std::unexpected(started);
  if (auto waited = EventLoop::pump_until([&] { return pending->done; }); !waited) {
    return std::unexpected(waited.error());
  }
  if (FAILED(pending->result)) return std::unexpected(pending->result);
  if (!pending->object) return std::unexpected(E_POINTER);
  environment_ = std::move(pending->object);
  return environment_.get();
}

WebView::~WebView() {
  close();
}

void WebView::close() noexcept {
  events.remove_all();
  if (controller) controller->Close();
  controller.reset();
  view.reset();
}

namespace {

// Asks `environment` for a controller in `parent` and waits for the answer.
std::expected<ComPtr<wv2::ICoreWebView2Controller>, StepFailure> request_controller(
    wv2::ICoreWebView2Environment* environment, HWND parent) {
  auto pending = std::make_shared<Pending<wv2::ICoreWebView2Controller>>();
  auto handler = make_handler<wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [pending](HRESULT result, wv2::ICoreWebView2Controller* controller) {
        pending->result = result;
        pending->object = ComPtr<wv2::ICoreWebView2Controller>::retain(controller);
        pending->done = true;
        return S_OK;
      });
  if (const HRESULT started = environment->CreateCoreWebView2Controller(parent, handler.get());
      FAILED(started)) {
    return std::unexpected(started);
  }
  if (auto waited = EventLoop::pump_until([&] { return pending->done; }); !waited) {
    return std::unexpected(waited.error());
  }
  if (FAILED(pending->result)) return std::unexpected(pending->result);
  if (!pending->object) return std::unexpected(E_POINTER);
  return std::move(pending->object);
}

// The engine's creation can fail for a moment (a previous instance's browser process still
// ending, a killed application started again at once, the runtime updating itself, an E_ABORT
// reported in the field for no known reason); its documented remedy is to try again from a new
// environment, which uses the runtime installed by then: so each retry looks for the runtime
// again. The pauses grow, so that the attempts cover a few seconds. ERROR_INVALID_STATE is not
// retried: another environment runs on the same user data folder with other options, which
// trying again does not change. ERROR_FILE_NOT_FOUND is the engine finding no runtime.
constexpr std::chrono::milliseconds kCreationPauses[] = {
    std::chrono::milliseconds(250), std::chrono::milliseconds(500), std::chrono::milliseconds(1000),
    std::chrono::milliseconds(2000)};

Result<ComPtr<wv2::ICoreWebView2Controller>> create_controller(WebEnvironment& web, HWND parent) {
  const std::string made = "the web view was made";
  std::string failures;
  for (std::size_t attempt = 1;; ++attempt) {
    const char* step = "the WebView2 engine did not start";
    StepFailure failure = E_FAIL;
    if (auto environment = web.start(); !environment) {
      failure = environment.error();
    } else if (auto controller = request_controller(*environment, parent); !controller) {
      step = "the web view was not created";
      failure = controller.error();
    } else {
      return std::move(*controller);
    }
    if (const auto* stop = std::get_if<EventLoop::WaitStop>(&failure)) {
      return std::unexpected(wait_stopped(*stop, made));
    }
    const HRESULT code = std::get<HRESULT>(failure);
    failures += (failures.empty() ? "" : "; ") + std::string("attempt ") + std::to_string(attempt) +
                ": " + step + ": " + describe_hresult(code);
    if (code == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
      return std::unexpected(
          runtime_failure({true, RuntimeMissing{}.describe() + " (" + failures + ")"}));
    }
    if (code == HRESULT_FROM_WIN32(ERROR_INVALID_STATE) || attempt > std::size(kCreationPauses)) {
      return fail("failed to create the web view: " + failures);
    }
    if (auto waited = EventLoop::pump_for(kCreationPauses[attempt - 1]); !waited) {
      return std::unexpected(wait_stopped(waited.error(), made));
    }
    if (auto found = web.restart(); !found) {
      RuntimeError error = std::move(found.error());
      error.text += " (" + failures + ")";
      return std::unexpected(runtime_failure(error));
    }
  }
}

}  // namespace

Result<std::unique_ptr<WebView>> create_web_view(WebEnvironment& web, TopLevelWindow& window,
                                                 UINT may_close) {
  auto controller = create_controller(web, window.handle());
  if (!controller) return std::unexpected(controller.error());

  auto web_view = std::make_unique<WebView>();
  web_view->controller = std::move(*controller);
  web_view->environment = ComPtr<wv2::ICoreWebView2Environment>::retain(web.environment());
  if (const HRESULT result = web_view->controller->get_CoreWebView2(web_view->view.put());
      FAILED(result) || !web_view->view) {
    return fail("failed to create the web view: " + describe_hresult(result));
  }
  wv2::ICoreWebView2* view = web_view->view.get();
  if (auto set = apply_settings(view); !set) return std::unexpected(set.error());

  // The dialog guard comes first: it takes the engine's functions before any other script.
  const ScriptDialogGuard dialogs;
  std::vector<std::wstring> scripts{dialogs.document_script()};
  for (const auto& script : window.backend().page_bridge().scripts()) scripts.push_back(script);
  for (const auto& script : window.spec().page_scripts)
    scripts.push_back(top_document_only(script));
  if (auto added = add_document_scripts(view, scripts); !added)
    return std::unexpected(added.error());

  EventRegistrations& events = web_view->events;
  auto served = serve_local_origin(view, web.environment(), window, events);
  if (!served) return std::unexpected(served.error());
  auto offline = OfflinePage::install(view, window, events);
  auto downloads = install_download_handling(view, window, events);
  web_view->downloads = std::move(downloads.running);
  web_view->leave = PageLeave::install(view, window.handle(), may_close, events);
  dialogs.install(view, window, events);
  install_permission_request_handling(view, window, events);
  install_credential_guard(view, window, events);
  install_external_scheme_handling(view, window, events);
  install_context_menu(view, web.environment(), window, events);
  auto crashes = install_process_failure_handling(view, window, offline, events);
  // The view's one NavigationStarting handler. Once it has decided, in this order: the local
  // origin serves only the navigation let through, downloads know where the top document is
  // going, and the crash rule sees each navigation start. The question before closing is the
  // policy's own to decide.
  install_navigation_policy(
      view, window, offline, web_view->leave,
      {std::move(*served), std::move(downloads.navigations), std::move(crashes)}, events);
  install_host_strip(view, window, offline, events);
  install_page_fullscreen(web_view->controller.get(), view, window, events);
  keep_address(view, web_view->address, events);
  window.backend().page_bridge().attach(window, view, events);
  // A handler that is not there is a guard that is not there: no view is better than one that
  // lets through what it should refuse.
  if (const HRESULT failed = events.first_failure(); FAILED(failed)) {
    return fail("the web view refused an event handler: " + describe_hresult(failed));
  }

  web_view->controller->put_IsVisible(TRUE);
  return web_view;
}

Result<std::unique_ptr<WebView>> recreate_web_view(WebEnvironment& web,
                                                   wv2::ICoreWebView2Environment* lost,
                                                   TopLevelWindow& window, UINT may_close) {
  if (auto replaced = web.replace(lost); !replaced) {
    return std::unexpected(runtime_failure(replaced.error()));
  }
  return create_web_view(web, window, may_close);
}

void load_content(wv2::ICoreWebView2* view, const WindowContent& content) {
  view->Navigate(to_utf16(content_address(content)).c_str());
}

}  // namespace shell::platform::win32
