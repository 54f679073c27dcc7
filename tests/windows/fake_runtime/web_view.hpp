// The fake runtime's environment, controller, web view, settings and frames. They keep the
// state a program can observe (bounds, source, registered handlers, filters) and raise the
// events a test asks for; no page is ever loaded or run.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "com_object.hpp"
#include "event_args.hpp"

namespace fake_webview2 {

// Runs `task` later on the thread the environment was created on, as the runtime delivers
// completions and events.
void post(std::function<void()> task);

class Settings final
    : public Object<ICoreWebView2Settings6, ICoreWebView2Settings, ICoreWebView2Settings2,
                    ICoreWebView2Settings3, ICoreWebView2Settings4, ICoreWebView2Settings5> {
 public:
  const char* name() const override { return "ICoreWebView2Settings"; }
#define FAKE_SETTING(setting)                                     \
  HRESULT STDMETHODCALLTYPE get_##setting(BOOL* value) override { \
    return read(#setting, value);                                 \
  }                                                               \
  HRESULT STDMETHODCALLTYPE put_##setting(BOOL value) override {  \
    return write(#setting, value);                                \
  }
  FAKE_SETTING(IsScriptEnabled)
  FAKE_SETTING(IsWebMessageEnabled)
  FAKE_SETTING(AreDefaultScriptDialogsEnabled)
  FAKE_SETTING(IsStatusBarEnabled)
  FAKE_SETTING(AreDevToolsEnabled)
  FAKE_SETTING(AreDefaultContextMenusEnabled)
  FAKE_SETTING(AreHostObjectsAllowed)
  FAKE_SETTING(IsZoomControlEnabled)
  FAKE_SETTING(IsBuiltInErrorPageEnabled)
  FAKE_SETTING(AreBrowserAcceleratorKeysEnabled)
  FAKE_SETTING(IsPasswordAutosaveEnabled)
  FAKE_SETTING(IsGeneralAutofillEnabled)
  FAKE_SETTING(IsPinchZoomEnabled)
  FAKE_SETTING(IsSwipeNavigationEnabled)
#undef FAKE_SETTING
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;

 private:
  HRESULT read(const char* setting, BOOL* value);
  HRESULT write(const char* setting, BOOL value);
  // The engine's defaults: everything on but password autosave.
  std::map<std::string, bool> values_{{"IsPasswordAutosaveEnabled", false}};
  std::wstring user_agent_ = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) FakeWebView2";
};

class FrameDefaults : public Object<ICoreWebView2Frame2, ICoreWebView2Frame> {
 public:
  const char* name() const override { return "ICoreWebView2Frame"; }
  FAKE_UNIMPLEMENTED(ICoreWebView2Frame)
  FAKE_UNIMPLEMENTED(ICoreWebView2Frame2)
};

class Frame final : public FrameDefaults {
 public:
  Frame(int index, std::wstring frame_name) : index_(index), name_(std::move(frame_name)) {}
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override { return co_string(name_, value); }
  HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* destroyed) override;
  HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE
  add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;

  void message(const std::wstring& source, const std::wstring& json,
               const std::optional<std::wstring>& text);
  void navigation(const std::wstring& uri);
  void destroy();
  // "Frame<index>.<event>=<count>" for each event of the frame that still has handlers.
  void describe_handlers(std::string& out) const;

 private:
  int index_;
  std::wstring name_;
  bool destroyed_ = false;
  Handlers<ICoreWebView2FrameDestroyedEventHandler> destroyed_handlers_;
  Handlers<ICoreWebView2FrameNavigationStartingEventHandler> navigation_starting_;
  Handlers<ICoreWebView2FrameWebMessageReceivedEventHandler> web_message_received_;
};

class Environment;

class WebViewDefaults
    : public Object<ICoreWebView2_22, ICoreWebView2, ICoreWebView2_2, ICoreWebView2_3,
                    ICoreWebView2_4, ICoreWebView2_5, ICoreWebView2_6, ICoreWebView2_7,
                    ICoreWebView2_8, ICoreWebView2_9, ICoreWebView2_10, ICoreWebView2_11,
                    ICoreWebView2_12, ICoreWebView2_13, ICoreWebView2_14, ICoreWebView2_15,
                    ICoreWebView2_16, ICoreWebView2_17, ICoreWebView2_18, ICoreWebView2_19,
                    ICoreWebView2_20, ICoreWebView2_21> {
 public:
  const char* name() const override { return "ICoreWebView2"; }
  FAKE_UNIMPLEMENTED(ICoreWebView2)
  FAKE_UNIMPLEMENTED(ICoreWebView2_2)
  FAKE_UNIMPLEMENTED(ICoreWebView2_3)
  FAKE_UNIMPLEMENTED(ICoreWebView2_4)
  FAKE_UNIMPLEMENTED(ICoreWebView2_5)
  FAKE_UNIMPLEMENTED(ICoreWebView2_6)
  FAKE_UNIMPLEMENTED(ICoreWebView2_7)
  FAKE_UNIMPLEMENTED(ICoreWebView2_8)
  FAKE_UNIMPLEMENTED(ICoreWebView2_9)
  FAKE_UNIMPLEMENTED(ICoreWebView2_10)
  FAKE_UNIMPLEMENTED(ICoreWebView2_11)
  FAKE_UNIMPLEMENTED(ICoreWebView2_12)
  FAKE_UNIMPLEMENTED(ICoreWebView2_13)
  FAKE_UNIMPLEMENTED(ICoreWebView2_14)
  FAKE_UNIMPLEMENTED(ICoreWebView2_15)
  FAKE_UNIMPLEMENTED(ICoreWebView2_16)
  FAKE_UNIMPLEMENTED(ICoreWebView2_17)
  FAKE_UNIMPLEMENTED(ICoreWebView2_18)
  FAKE_UNIMPLEMENTED(ICoreWebView2_19)
  FAKE_UNIMPLEMENTED(ICoreWebView2_20)
  FAKE_UNIMPLEMENTED(ICoreWebView2_21)
  FAKE_UNIMPLEMENTED(ICoreWebView2_22)
};

#define FAKE_EVENT(event, handler)                                                           \
  HRESULT STDMETHODCALLTYPE add_##event(handler* h, EventRegistrationToken* token) override; \
  HRESULT STDMETHODCALLTYPE remove_##event(EventRegistrationToken token) override;

class WebView final : public WebViewDefaults {
 public:
  explicit WebView(ComPtr<Environment> environment);

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE
  RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override;

  FAKE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  FAKE_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
  FAKE_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  FAKE_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  FAKE_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  FAKE_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
  FAKE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  FAKE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
  FAKE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  FAKE_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
  FAKE_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
  FAKE_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
  FAKE_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler)
  FAKE_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler)
  FAKE_EVENT(BasicAuthenticationRequested, ICoreWebView2BasicAuthenticationRequestedEventHandler)
  FAKE_EVENT(LaunchingExternalUriScheme, ICoreWebView2LaunchingExternalUriSchemeEventHandler)
  FAKE_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  FAKE_EVENT(ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler)
  FAKE_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
  FAKE_EVENT(ContainsFullScreenElementChanged,
             ICoreWebView2ContainsFullScreenElementChangedEventHandler)
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) override;

  // What a test raises. Each records its outcome once the program's handlers are done.
  void navigation(const std::vector<std::wstring>& chain, bool user_initiated);
  // Whether the navigation went ahead (not cancelled).
  bool frame_navigation(const std::wstring& uri);
  void new_window(const std::wstring& uri);
  void message(const std::wstring& source, const std::wstring& json,
               const std::optional<std::wstring>& text);
  void frame_created(const std::wstring& frame_name);
  Frame* frame(std::size_t index);
  void resource(const std::wstring& uri, const std::wstring& method,
                COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, HeaderList headers);
  // A download that is not cancelled completes once the handlers are done, or, when
  // `keep_running`, stays in progress until finish_downloads().
  void download(const std::wstring& uri, bool keep_running);
  void finish_downloads();
  // Whether the page's "beforeunload" handler asks before the page goes (the user typed into
  // it); the engine then asks before any navigation away from it: with its default dialogs on
  // it shows "leave this page?" itself, with them off it raises ScriptDialogOpening of kind
  // BEFOREUNLOAD, and the navigation goes on only once that is accepted.
  void set_unsaved(bool unsaved) { unsaved_ = unsaved; }
  // No document promises a NavigationCompleted for a navigation the page's "beforeunload"
  // kept from starting: from now on none is raised.
  void leave_refusals_unreported() { refusals_unreported_ = true; }
  // The page's script is hung: from now on a host navigation neither asks nor starts.
  void hang() { hung_ = true; }
  // The user's answer to the engine's own "leave this page?" dialog; false when none is open.
  bool answer_leave_dialog(bool leave);
  // The document at `uri` calls alert, confirm or prompt. With the default dialogs on, the
  // engine shows its own and raises nothing; with them off, ScriptDialogOpening.
  void script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::wstring& uri,
                     const std::wstring& message, const std::wstring& default_text);
  // A frame's document at `uri` calls alert, confirm or prompt. The event's Uri is documented
  // as "the URI of the page that requested the dialog box": the frame's document; with
  // VORNAK_FAKE_WEBVIEW2_DIALOG_URI=top the engine gives the top document's address instead.
  void frame_script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::wstring& uri,
                           const std::wstring& message, const std::wstring& default_text);
  // "<event>=<count>" for each event that still has handlers, the frames' included; empty
  // when every handler added has been removed.
  std::string handlers_left() const;
  // A navigation of the top document (NavigationStarting for the address and each redirect,
  // one navigation id) whose response is a file: DownloadStarting for the last address; the
  // top document stays (Source unchanged), as the engine does for an attachment.
  void navigation_download(const std::vector<std::wstring>& chain, bool keep_running);
  void authentication(const std::wstring& uri, const std::wstring& challenge);
  void permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind);
  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  void external_uri(const std::wstring& uri, const std::wstring& origin, bool user_initiated);
  void window_close_requested();
  // The user opens the page's context menu on a target of `kind`, which carries `link` when it
  // is a link: ContextMenuRequested with the engine's items for it, then the menu as shown
  // (one engine.ContextMenuItem record per item), unless a handler handled it.
  void context_menu(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND kind,
                    const std::optional<std::wstring>& link);
  // The user chooses the item labelled `label` in the menu on screen, which closes it; false
  // when no menu is shown or it has no such enabled item.
  bool choose_menu_item(const std::wstring& label);
  void close() { closed_ = true; }
  // The page puts an element in full screen (after a user gesture) or takes it out:
  // ContainsFullScreenElementChanged when that changes what the page holds. A `sticky` page
  // has put a function of its own in place of document.exitFullscreen, so that no script makes
  // it leave; otherwise a script that calls document.exitFullscreen() makes it leave.
  void full_screen(bool full, bool sticky);
  // The browser process ended: the view is closed for good and answers
  // HRESULT_FROM_WIN32(ERROR_INVALID_STATE), its Source included.
  void browser_exited() { closed_ = exited_ = true; }
  // From now on a reload of the page is redirected through these addresses.
  void redirect_reloads(std::vector<std::wstring> chain) { reload_redirects_ = std::move(chain); }
  // From now on every http(s) load of the top document fails with `status` once it has started
  // (none: they load again).
  void fail_loads(COREWEBVIEW2_WEB_ERROR_STATUS status) { load_failure_ = status; }

 private:
  // A load of `target` that failed: the engine's built-in error page when it is on, a blank
  // page when it is off; NavigationCompleted reports the failure.
  void fail_load(const std::wstring& target, UINT64 id);
  HRESULT closed_call(const char* method);
  void leave_page_for(const std::wstring& target);
  // Ends the wait for the page's "beforeunload": the navigation to `target` goes on, or it
  // stops before it starts.
  void finish_leaving(const std::wstring& target, bool leave);
  bool engine_dialogs() const;
  void raise_script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::wstring& uri,
                           const std::wstring& message, const std::wstring& default_text,
                           std::function<void(bool accepted)> then);
  // NavigationStarting for the address and each redirect, one navigation id; false (the
  // navigation completed as cancelled) when a handler cancelled it.
  bool start_navigation(const std::vector<std::wstring>& chain, bool user_initiated, UINT64 id);
  void complete_navigation(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id);
  bool filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const;

  struct Filter {
    std::wstring uri;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  };

  ComPtr<Environment> environment_;
  ComPtr<Settings> settings_;
  std::wstring source_ = L"about:blank";
  UINT64 next_navigation_ = 1;
  int next_script_ = 1;
  bool closed_ = false;
  bool exited_ = false;  // the browser process ended
  std::vector<Filter> filters_;
  std::vector<ComPtr<Frame>> frames_;
  std::vector<ComPtr<DownloadOperation>> running_downloads_;
  bool unsaved_ = false;
  // Permission answers saved in the profile, by page and kind.
  std::map<std::pair<std::wstring, int>, COREWEBVIEW2_PERMISSION_STATE> saved_permissions_;
  bool refusals_unreported_ = false;
  bool hung_ = false;
  std::vector<std::wstring> leaving_for_;  // navigations waiting for the leave dialog's answer
  std::vector<std::wstring> reload_redirects_;
  bool full_screen_ = false, full_screen_sticky_ = false;
  COREWEBVIEW2_WEB_ERROR_STATUS load_failure_ = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  ComPtr<ContextMenuItems> shown_menu_;  // the context menu on screen

  Handlers<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  Handlers<ICoreWebView2ContentLoadingEventHandler> content_loading_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
  Handlers<ICoreWebView2NavigationStartingEventHandler> frame_navigation_starting_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> frame_navigation_completed_;
  Handlers<ICoreWebView2PermissionRequestedEventHandler> permission_requested_;
  Handlers<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  Handlers<ICoreWebView2WebMessageReceivedEventHandler> web_message_received_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_;
  Handlers<ICoreWebView2DocumentTitleChangedEventHandler> document_title_changed_;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> web_resource_requested_;
  Handlers<ICoreWebView2WindowCloseRequestedEventHandler> window_close_requested_;
  Handlers<ICoreWebView2FrameCreatedEventHandler> frame_created_;
  Handlers<ICoreWebView2DownloadStartingEventHandler> download_starting_;
  Handlers<ICoreWebView2BasicAuthenticationRequestedEventHandler> basic_authentication_;
  Handlers<ICoreWebView2LaunchingExternalUriSchemeEventHandler> launching_external_uri_;
  Handlers<ICoreWebView2ScriptDialogOpeningEventHandler> script_dialog_opening_;
  Handlers<ICoreWebView2ContextMenuRequestedEventHandler> context_menu_requested_;
  Handlers<ICoreWebView2SourceChangedEventHandler> source_changed_;
  Handlers<ICoreWebView2ContainsFullScreenElementChangedEventHandler> full_screen_changed_;
};

#undef FAKE_EVENT

class ControllerDefaults : public Object<ICoreWebView2Controller> {
 public:
  const char* name() const override { return "ICoreWebView2Controller"; }
  FAKE_UNIMPLEMENTED(ICoreWebView2Controller)
};

class Controller final : public ControllerDefaults {
 public:
  Controller(HWND parent, ComPtr<WebView> web_view)
      : parent_(parent), web_view_(std::move(web_view)) {}
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override;
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override;
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* h,
                                                  EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override;
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* h, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;

  HWND parent() const { return parent_; }
  WebView* web_view() const { return web_view_.Get(); }
  // The user changes the zoom (the zoom keys, Ctrl 0, Ctrl + wheel): ZoomFactorChanged.
  void user_zoom(double zoom);
  // The user presses and releases `key` in the focused web view, a key the engine takes for an
  // accelerator (Esc always is): AcceleratorKeyPressed for the press and for the release. The
  // page gets each that no handler handled; the engine takes no action of its own for Esc.
  void key(UINT key);
  // The browser process ended: the controller and its view are closed for good.
  void browser_exited();

 private:
  HRESULT closed_call(const char* method);
  HWND parent_;
  ComPtr<WebView> web_view_;
  RECT bounds_{};
  bool visible_ = true, closed_ = false;
  bool host_closed_ = false, exited_ = false;
  double zoom_ = 1.0;
  Handlers<ICoreWebView2ZoomFactorChangedEventHandler> zoom_changed_;
  Handlers<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_key_;
};

class EnvironmentDefaults
    : public Object<ICoreWebView2Environment9, ICoreWebView2Environment, ICoreWebView2Environment2,
                    ICoreWebView2Environment3, ICoreWebView2Environment4, ICoreWebView2Environment5,
                    ICoreWebView2Environment6, ICoreWebView2Environment7,
                    ICoreWebView2Environment8> {
 public:
  const char* name() const override { return "ICoreWebView2Environment"; }
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment2)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment3)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment4)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment5)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment6)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment7)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment8)
  FAKE_UNIMPLEMENTED(ICoreWebView2Environment9)
};

class Environment final : public EnvironmentDefaults {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  HRESULT STDMETHODCALLTYPE CreateContextMenuItem(LPCWSTR label, IStream* icon,
                                                  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind,
                                                  ICoreWebView2ContextMenuItem** item) override;
  // The browser process ended: this environment makes no controller any more.
  void browser_exited() { exited_ = true; }

 private:
  bool exited_ = false;
  INT32 next_command_id_ = 50000;  // the program's items, after the engine's
};

// What the creation of `what` (L"environment" or L"controller") answers: S_OK, or the failure
// that VORNAK_FAKE_WEBVIEW2_FAIL=what asks for, VORNAK_FAKE_WEBVIEW2_FAIL_CODE (default E_FAIL),
// for the first VORNAK_FAKE_WEBVIEW2_FAIL_TIMES creations (default: every one).
// VORNAK_FAKE_WEBVIEW2_UPDATE_TO=FOLDER is the runtime updating itself: a failure records the
// versioned runtime FOLDER (laid out by the test) where Edge Update's registry values name the
// machine's runtime, and the engine loaded from FOLDER fails nothing.
HRESULT creation_failure(const wchar_t* what);
// Whether VORNAK_FAKE_WEBVIEW2_HOLD names that creation (recovery: the environment made after the
// browser process ended): it is then never answered.
bool creation_held(const wchar_t* what);

// The custom schemes the program registered with its environment options, each with the
// origins it allows (wildcards * and ?).
std::map<std::wstring, std::vector<std::wstring>>& registered_schemes();

// The controllers made so far, the newest last; the commands of a test act on the newest.
std::vector<ComPtr<Controller>>& controllers();

// The browser process ended ("the WebView moves to the closed state; the app has to create a
// new WebView to recover"): every controller, view and the environment made so far answer
// HRESULT_FROM_WIN32(ERROR_INVALID_STATE) from now on, and the next environment creation makes
// a new environment.
void browser_process_exited();

}  // namespace fake_webview2
