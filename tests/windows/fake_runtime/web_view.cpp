/*
 * Plays the WebView2 engine for tests: calls by the program on the environment, controller, view
 * and frames are recorded and change plain in-memory state, while functions such as navigation,
 * message and download raise the events of a real engine. The environment creates a controller
 * with its view and delivers both through a posted callback. Navigations and script results asked
 * for by the program are posted too, so they arrive after the call has returned. An event raiser
 * builds an args object, runs the handlers and then records what they decided; where the answer
 * steers what follows, an Outcome set up before the handlers run does that last part. Closing or a
 * browser exit sets flags that make many later calls return ERROR_INVALID_STATE.
 */
#include "web_view.hpp"

#include <cmath>
#include <cstdio>

namespace fake_webview2 {
namespace {

constexpr wchar_t kVersion[] = L"138.0.3351.48";

// '*' any run of characters, '?' one character, as the engine matches its filters.
bool matches(std::wstring_view pattern, std::wstring_view text) {
  // An exhausted pattern matches only exhausted text, so the whole address has to be covered and
  // not just its start: "ab" does not match "abc".
  if (pattern.empty()) return text.empty();
  if (pattern.front() == L'*') {
    // The star tries each length from nothing up to all the remaining text, hence <=. For "a*c"
    // against "abc", once the "a" is used up, a skip of 0 compares "c" with "bc" and fails, then a
    // skip of 1 compares "c" with "c" and succeeds.
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (matches(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  // From here the pattern needs one more character, for '?' as well, so text that has run out
  // cannot match.
  if (text.empty()) return false;
  if (pattern.front() != L'?' && pattern.front() != text.front()) return false;
  return matches(pattern.substr(1), text.substr(1));
}

// The handle is formatted as a pointer value and not looked up, so a null or destroyed window can
// be described too.
std::string describe_window(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", static_cast<void*>(window));
  return text;
}

// GetDpiForWindow is looked up at run time instead of being linked, because older Windows versions
// do not export it; there the answer is 96, the DPI of an unscaled display.
UINT window_dpi(HWND window) {
  using GetDpiForWindowFn = UINT WINAPI(HWND);
  // Static, so the lookup happens once per process. The cast goes through void* because compilers
  // can warn about a direct cast between unlike function pointer types.
  static auto* get_dpi = reinterpret_cast<GetDpiForWindowFn*>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return get_dpi != nullptr ? get_dpi(window) : 96;
}

void describe_client(Record& record, HWND window) {
  // Zeroed first, so that a failing GetClientRect does not leave uninitialised numbers to be
  // recorded.
  RECT client{};
  GetClientRect(window, &client);
  record.number("client_width", client.right - client.left)
      .number("client_height", client.bottom - client.top)
      .number("dpi", window_dpi(window));
}

void describe_rect(Record& record, const RECT& rect) {
  record.number("left", rect.left)
      .number("top", rect.top)
      .number("right", rect.right)
      .number("bottom", rect.bottom);
}

}  // namespace

// Gives the usual 8-4-4-4-12 grouping in upper case without braces. That is 36 characters and a
// terminator, which fits in 40. The first two bytes of Data4 form the fourth group and the other
// six the last.
std::string iid_text(const GUID& iid) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", iid.Data1,
                iid.Data2, iid.Data3, iid.Data4[0], iid.Data4[1], iid.Data4[2], iid.Data4[3],
                iid.Data4[4], iid.Data4[5], iid.Data4[6], iid.Data4[7]);
  return text;
}

// CreateCoreWebView2Controller adds its new controllers here, so the list holds a reference of its
// own and test code can reach them without the program's help. The local static is built on first
// use, which avoids depending on the order in which globals are initialised.
std::vector<ComPtr<Controller>>& controllers() {
  static std::vector<ComPtr<Controller>> list;
  return list;
}

// --- Settings ---------------------------------------------------------------------------

HRESULT Settings::read(const char* setting, BOOL* value) {
  if (value == nullptr) return E_POINTER;
  // values_ holds only what has been written, so a setting the program never touched reads as
  // TRUE. Only an earlier write of FALSE makes this FALSE. Using find rather than [] keeps a read
  // from adding an entry, which would come out as false.
  const auto found = values_.find(setting);
  *value = found == values_.end() || found->second ? TRUE : FALSE;
  return S_OK;
}

HRESULT Settings::write(const char* setting, BOOL value) {
  Record("call", std::string("ICoreWebView2Settings.put_") + setting).flag("value", value != FALSE);
  // A nonzero BOOL of whatever value is stored as true, so read gives back exactly TRUE or FALSE.
  values_[setting] = value != FALSE;
  return S_OK;
}

HRESULT Settings::get_UserAgent(LPWSTR* value) {
  return co_string(user_agent_, value);
}
HRESULT Settings::put_UserAgent(LPCWSTR value) {
  Record("call", "ICoreWebView2Settings.put_UserAgent").text("value", value);
  // Null clears the user agent instead of being an error. The test is needed because a wstring
  // cannot be assigned from a null pointer.
  user_agent_ = value == nullptr ? L"" : value;
  return S_OK;
}

// --- Frames -----------------------------------------------------------------------------

HRESULT Frame::add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                             EventRegistrationToken* token) {
  // The index is the frame's position in the view's frames_ list and goes into each record made by
  // a frame, so that a test can tell frames apart.
  Record("call", "ICoreWebView2Frame.add_Destroyed").number("frame", index_);
  return destroyed_handlers_.add(handler, token);
}
HRESULT Frame::remove_Destroyed(EventRegistrationToken token) {
  Record("call", "ICoreWebView2Frame.remove_Destroyed").number("frame", index_);
  return destroyed_handlers_.remove(token);
}
// Turns TRUE in destroy() before the Destroyed handlers run, so a handler that asks gets TRUE
// already.
HRESULT Frame::IsDestroyed(BOOL* destroyed) {
  if (destroyed == nullptr) return E_POINTER;
  *destroyed = destroyed_ ? TRUE : FALSE;
  return S_OK;
}
HRESULT Frame::add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                                      EventRegistrationToken* token) {
  Record("call", "ICoreWebView2Frame2.add_NavigationStarting").number("frame", index_);
  return navigation_starting_.add(handler, token);
}
HRESULT Frame::remove_NavigationStarting(EventRegistrationToken token) {
  Record("call", "ICoreWebView2Frame2.remove_NavigationStarting").number("frame", index_);
  return navigation_starting_.remove(token);
}
// No script is run. The text is recorded and the result is the JSON value null, whatever the
// script says, delivered after this call has returned.
HRESULT Frame::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  Record("call", "ICoreWebView2Frame2.ExecuteScript")
      .number("frame", index_)
      .text("script", script);
  if (handler != nullptr) {
    // The posted task outlives this call, so it needs its own reference; the program may release
    // the handler as soon as ExecuteScript returns.
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> keep(handler);
    post([keep] { keep->Invoke(S_OK, L"null"); });
  }
  return S_OK;
}
HRESULT Frame::PostWebMessageAsJson(LPCWSTR json) {
  Record("call", "ICoreWebView2Frame2.PostWebMessageAsJson")
      .number("frame", index_)
      .text("json", json);
  // The message is recorded even for a destroyed frame, so a late one shows up in the log while
  // the caller gets the error.
  return destroyed_ ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
}
HRESULT Frame::PostWebMessageAsString(LPCWSTR text) {
  Record("call", "ICoreWebView2Frame2.PostWebMessageAsString")
      .number("frame", index_)
      .text("text", text);
  return destroyed_ ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
}
HRESULT Frame::add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                                      EventRegistrationToken* token) {
  Record("call", "ICoreWebView2Frame2.add_WebMessageReceived").number("frame", index_);
  return web_message_received_.add(handler, token);
}
HRESULT Frame::remove_WebMessageReceived(EventRegistrationToken token) {
  Record("call", "ICoreWebView2Frame2.remove_WebMessageReceived").number("frame", index_);
  return web_message_received_.remove(token);
}

void Frame::message(const std::wstring& source, const std::wstring& json,
                    const std::optional<std::wstring>& text) {
  auto args = make<WebMessageArgs>(source, json, text);
  // Read before the handlers run, because a handler may remove itself during the call and leave
  // the list empty.
  bool heard = !web_message_received_.empty();
  web_message_received_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  Record("event", "ICoreWebView2Frame2.WebMessageReceived")
      .number("frame", index_)
      .text("source", source)
      .flag("handled_by_program", heard);
}

void Frame::navigation(const std::wstring& uri) {
  // The id is fixed for each frame and not counted up: frame 2 uses 1002 for all its navigations.
  // The two false values say that the user did not start it and that it is not a redirect.
  auto args = make<NavigationStartingArgs>(uri, false, false, 1000 + index_);
  navigation_starting_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  // Recorded after the handlers, since "cancel" is their answer.
  Record("event", "ICoreWebView2Frame2.NavigationStarting")
      .number("frame", index_)
      .text("uri", uri)
      .flag("cancel", args->cancelled());
}

// Adds to the text that WebView::handlers_left has begun, so a space is written only when
// something is already there. One Destroyed handler on frame 0 gives "Frame0.Destroyed=1"; an
// event without handlers adds nothing.
void Frame::describe_handlers(std::string& out) const {
  auto note = [&](const char* event, std::size_t count) {
    if (count == 0) return;
    if (!out.empty()) out += ' ';
    out.append("Frame").append(std::to_string(index_)).append(".").append(event);
    out.append("=").append(std::to_string(count));
  };
  note("Destroyed", destroyed_handlers_.size());
  note("NavigationStarting", navigation_starting_.size());
  note("WebMessageReceived", web_message_received_.size());
}

void Frame::destroy() {
  // Set before the handlers run, so that inside them IsDestroyed says TRUE and posting a message
  // to the frame already fails.
  destroyed_ = true;
  // The event carries no data, so its args pointer is null.
  destroyed_handlers_.invoke([&](auto* handler) { handler->Invoke(this, nullptr); });
  Record("event", "ICoreWebView2Frame.Destroyed").number("frame", index_);
}

// --- Web view ---------------------------------------------------------------------------

WebView::WebView(ComPtr<Environment> environment)
    : environment_(std::move(environment)), settings_(make<Settings>()) {}

// Shared answer of the view's methods after closing. It makes a record marked after_close, in
// which after_exit tells whether the browser had gone, and returns the error for the caller to
// pass on. A method that records its call first, such as Navigate, therefore leaves two records:
// the call and this one.
HRESULT WebView::closed_call(const char* method) {
  Record("call", std::string("ICoreWebView2.") + method)
      .flag("after_close", true)
      .flag("after_exit", exited_);
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

// VORNAK_FAKE_WEBVIEW2_REFUSE_HANDLER=<event> makes adding a handler for that event of the
// view fail with E_FAIL, as an add_ method may (each returns an HRESULT).
namespace {
// The value has to equal one whole event name, such as NavigationStarting, so at most one event is
// refused at a time. Frames and the controller do not ask this function.
bool refuses_handler(const wchar_t* event) {
  return fake_webview2::environment(L"VORNAK_FAKE_WEBVIEW2_REFUSE_HANDLER") == event;
}
}  // namespace

// Generates the add_ and remove_ pair for one event. add_ records the call first, then answers for
// a closed view, then for a refused event, and only then registers, so a failed attempt still
// shows in the log. remove_ does not look at closed_, which lets the program take its handlers off
// after Close. L"" in front of #event turns the name into a wide literal for refuses_handler.
#define FAKE_EVENT(event, handler, list, interface)                         \
  HRESULT WebView::add_##event(handler* h, EventRegistrationToken* token) { \
    Record("call", interface ".add_" #event);                               \
    if (closed_) return closed_call("add_" #event);                         \
    if (refuses_handler(L"" #event)) return E_FAIL;                         \
    return list.add(h, token);                                              \
  }                                                                         \
  HRESULT WebView::remove_##event(EventRegistrationToken token) {           \
    Record("call", interface ".remove_" #event);                            \
    return list.remove(token);                                              \
  }
// An event added here also needs its handler list in the class and a line in handlers_left, or
// handlers left on it go unreported when the controller is closed.
FAKE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, navigation_starting_,
           "ICoreWebView2")
FAKE_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, content_loading_,
           "ICoreWebView2")
FAKE_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, navigation_completed_,
           "ICoreWebView2")
FAKE_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler,
           frame_navigation_starting_, "ICoreWebView2")
FAKE_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler,
           frame_navigation_completed_, "ICoreWebView2")
FAKE_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler, permission_requested_,
           "ICoreWebView2")
FAKE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_, "ICoreWebView2")
FAKE_EVENT(LaunchingExternalUriScheme, ICoreWebView2LaunchingExternalUriSchemeEventHandler,
           launching_external_uri_, "ICoreWebView2_18")
FAKE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, web_message_received_,
           "ICoreWebView2")
FAKE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_requested_,
           "ICoreWebView2")
FAKE_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler,
           document_title_changed_, "ICoreWebView2")
FAKE_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler,
           web_resource_requested_, "ICoreWebView2")
FAKE_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler,
           window_close_requested_, "ICoreWebView2")
FAKE_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler, frame_created_, "ICoreWebView2_4")
FAKE_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, download_starting_,
           "ICoreWebView2_4")
FAKE_EVENT(BasicAuthenticationRequested, ICoreWebView2BasicAuthenticationRequestedEventHandler,
           basic_authentication_, "ICoreWebView2_10")
FAKE_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler,
           script_dialog_opening_, "ICoreWebView2")
FAKE_EVENT(ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler,
           context_menu_requested_, "ICoreWebView2_11")
FAKE_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler, source_changed_, "ICoreWebView2")
FAKE_EVENT(ContainsFullScreenElementChanged,
           ICoreWebView2ContainsFullScreenElementChangedEventHandler, full_screen_changed_,
           "ICoreWebView2")
#undef FAKE_EVENT

std::string WebView::handlers_left() const {
  // Controller::Close records this text, in the form "NavigationStarting=1 FrameCreated=2". It
  // stays empty when the program has removed its handlers from the view and its frames.
  std::string out;
  auto note = [&](const char* event, std::size_t count) {
    if (count == 0) return;
    if (!out.empty()) out += ' ';
    out.append(event).append("=").append(std::to_string(count));
  };
  note("NavigationStarting", navigation_starting_.size());
  note("ContentLoading", content_loading_.size());
  note("NavigationCompleted", navigation_completed_.size());
  note("FrameNavigationStarting", frame_navigation_starting_.size());
  note("FrameNavigationCompleted", frame_navigation_completed_.size());
  note("PermissionRequested", permission_requested_.size());
  note("ProcessFailed", process_failed_.size());
  note("WebMessageReceived", web_message_received_.size());
  note("NewWindowRequested", new_window_requested_.size());
  note("DocumentTitleChanged", document_title_changed_.size());
  note("WebResourceRequested", web_resource_requested_.size());
  note("WindowCloseRequested", window_close_requested_.size());
  note("FrameCreated", frame_created_.size());
  note("DownloadStarting", download_starting_.size());
  note("BasicAuthenticationRequested", basic_authentication_.size());
  note("LaunchingExternalUriScheme", launching_external_uri_.size());
  note("ScriptDialogOpening", script_dialog_opening_.size());
  note("ContextMenuRequested", context_menu_requested_.size());
  note("SourceChanged", source_changed_.size());
  note("ContainsFullScreenElementChanged", full_screen_changed_.size());
  // Frame::destroy does not take the frame out of this list, so handlers left on a destroyed frame
  // are reported too.
  for (const auto& frame : frames_) frame->describe_handlers(out);
  return out;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  Record("call", "ICoreWebView2.get_Settings");
  if (settings == nullptr) return E_POINTER;
  *settings = settings_.Get();
  // By the COM rule an interface handed out carries a reference that the caller releases. Without
  // this, the caller's Release would take away the view's own reference.
  settings_->AddRef();
  return S_OK;
}

HRESULT WebView::get_Source(LPWSTR* uri) {
  // Tests exited_ and not closed_: a view that was merely closed still gives its last address, and
  // only a browser exit makes this fail.
  if (exited_) return closed_call("get_Source");
  return co_string(source_, uri);
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  Record("call", "ICoreWebView2.Navigate").text("uri", uri);
  if (closed_) return closed_call("Navigate");
  if (uri == nullptr) return E_INVALIDARG;
  // The task keeps the view alive and owns a copy of the address, because the caller's string need
  // not outlive the call. The view may also be closed before the task runs, so leave_page_for
  // tests closed_ again.
  ComPtr<WebView> self(this);
  post([self, target = std::wstring(uri)] { self->leave_page_for(target); });
  return S_OK;
}

// Decides what stands between a request and its navigation. A closed view drops it, a hung page
// records it and does not navigate, and a page without unsaved input goes straight on to
// navigation(). Otherwise the page's question has to be answered first, either by the engine's
// dialog or by the program.
void WebView::leave_page_for(const std::wstring& target) {
  if (closed_) return;
  if (hung_) {
    Record("event", "engine.PageHung").text("uri", target);
    return;
  }
  if (!unsaved_) {
    navigation({target}, false);
    return;
  }
  // The page's "beforeunload" asks first, before NavigationStarting, and the navigation waits
  // for the answer.
  const bool engine_dialog = engine_dialogs();
  Record("event", "engine.BeforeUnloadDialog")
      .text("uri", target)
      .text("page", source_)
      .flag("engine_dialog", engine_dialog);
  if (engine_dialog) {
    // Waiting targets are queued, so a second Navigate made while the first question is open does
    // not replace it; answer_leave_dialog takes the oldest first.
    leaving_for_.push_back(target);  // the engine's own "leave this page?"
    return;
  }
  // Here the program is asked through ScriptDialogOpening, and accepting the dialog means leaving
  // the page. The callback holds the view and the target until the answer comes.
  ComPtr<WebView> self(this);
  raise_script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD, source_, L"", L"",
                      [self, target](bool leave) {
                        // The engine goes on later, not inside the program's call.
                        post([self, target, leave] { self->finish_leaving(target, leave); });
                      });
}

// Plays the user answering the engine's own question, the oldest one if several wait. Returns
// false when no question is open, which is also the case when the program handles the dialogs
// itself.
bool WebView::answer_leave_dialog(bool leave) {
  if (leaving_for_.empty()) return false;
  // A copy and not a reference, since the erase on the next line destroys the element.
  const std::wstring target = leaving_for_.front();
  leaving_for_.erase(leaving_for_.begin());
  Record("event", "engine.BeforeUnloadDialogAnswered").text("uri", target).flag("leave", leave);
  finish_leaving(target, leave);
  return true;
}

void WebView::finish_leaving(const std::wstring& target, bool leave) {
  // The answer may arrive in a posted task, by which time the program can have closed the view.
  if (closed_) return;
  if (leave) {
    // Cleared before navigating, so the next page starts without unsaved input and the following
    // Navigate asks nothing. When the user stays, the flag is kept and the next attempt asks
    // again.
    unsaved_ = false;
    navigation({target}, false);
  } else {
    // Staying stops the navigation before it starts: no NavigationStarting, and
    // NavigationCompleted reports it stopped (unless taught otherwise).
    if (refusals_unreported_) return;
    // The stopped navigation had no NavigationStarting and so no id yet; it takes one here. If the
    // counter stands at 5, this completion carries 5 and the next navigation gets 6.
    complete_navigation(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED,
                        next_navigation_++);
  }
}

// Read anew for each dialog, so a change the program makes to the setting counts from the next
// dialog on. When it is off, the program is asked through ScriptDialogOpening instead.
bool WebView::engine_dialogs() const {
  BOOL enabled = TRUE;
  settings_->get_AreDefaultScriptDialogsEnabled(&enabled);
  return enabled != FALSE;
}

// A dialog goes either to the engine or to the program. With the engine's dialogs enabled there is
// just a record, and ScriptDialogOpening is not raised even if it has handlers.
void WebView::script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::wstring& uri,
                            const std::wstring& message, const std::wstring& default_text) {
  if (closed_) return;
  if (engine_dialogs()) {
    // Shown by the engine, titled with the top document's address whichever frame asked.
    Record("event", "engine.ScriptDialog")
        .number("dialog_kind", kind)
        .text("uri", uri)
        .text("message", message)
        .text("title", source_);
    return;
  }
  // Nothing waits for this answer, unlike that of "beforeunload", so the callback does nothing and
  // the outcome is only recorded.
  raise_script_dialog(kind, uri, message, default_text, [](bool) {});
}

void WebView::frame_script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::wstring& uri,
                                  const std::wstring& message, const std::wstring& default_text) {
  // Read once per process, so the variable must be set before the first dialog of a frame. With
  // "top" the handlers are given the top document's address in place of the frame's own.
  static const bool top_address = environment(L"VORNAK_FAKE_WEBVIEW2_DIALOG_URI") == L"top";
  script_dialog(kind, top_address ? source_ : uri, message, default_text);
}

// Asks the program about a dialog and hands its answer to "then". The steps are those of the other
// events with an Outcome: create it, give it to the args, set on_finish, run the handlers and call
// handlers_returned.
void WebView::raise_script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::wstring& uri,
                                  const std::wstring& message, const std::wstring& default_text,
                                  std::function<void(bool accepted)> then) {
  const bool heard = !script_dialog_opening_.empty();
  auto outcome = std::make_shared<Outcome>();
  auto args = make<ScriptDialogArgs>(uri, kind, message, default_text, outcome);
  // Set before the handlers run, so the callback is in place whenever the answer comes. It
  // captures args by reference count and moves "then" in, because this function may have returned
  // by the time it runs.
  outcome->on_finish([args, heard, then = std::move(then)] {
    Record record("event", "ICoreWebView2.ScriptDialogOpening");
    record.flag("heard", heard);
    args->describe(record);
    then(args->accepted());
  });
  script_dialog_opening_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); },
                                L"ScriptDialogOpening");
  // Has to follow the last handler, so that the answer is read only after they have all been
  // asked.
  outcome->handlers_returned();
}

HRESULT WebView::NavigateToString(LPCWSTR html) {
  Record("call", "ICoreWebView2.NavigateToString").text("html", html);
  ComPtr<WebView> self(this);
  // The HTML is recorded but not loaded. As in the real control, the view's source becomes
  // about:blank.
  post([self] { self->navigation({L"about:blank"}, false); });
  return S_OK;
}

HRESULT WebView::Reload() {
  Record("call", "ICoreWebView2.Reload").text("source", source_);
  if (closed_) return closed_call("Reload");
  ComPtr<WebView> self(this);
  // The current address followed by the redirects prepared for a reload. With source A and one
  // redirect B, navigation() announces A, then B marked as a redirect, and ends at B. The chain is
  // built now and copied into the task, so a change of source_ in between does not alter it.
  std::vector<std::wstring> chain{source_};
  chain.insert(chain.end(), reload_redirects_.begin(), reload_redirects_.end());
  post([self, chain] { self->navigation(chain, false); });
  return S_OK;
}

// Leaves its mark only in the log; navigations already posted still run.
HRESULT WebView::Stop() {
  Record("call", "ICoreWebView2.Stop");
  return S_OK;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  // Drawn before the null check so that the id can be recorded with the call; a rejected script
  // therefore uses up a number as well.
  const std::wstring id = L"script-" + std::to_wstring(next_script_++);
  Record("call", "ICoreWebView2.AddScriptToExecuteOnDocumentCreated")
      .text("id", id)
      .text("script", script);
  if (script == nullptr) return E_INVALIDARG;
  if (handler != nullptr) {
    ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> keep(handler);
    // The id is captured by value, because the pointer from c_str() has to stay valid until the
    // handler has run.
    post([keep, id] { keep->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

// No list of added scripts is kept, so an id that was never given out is accepted like a real one.
HRESULT WebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  Record("call", "ICoreWebView2.RemoveScriptToExecuteOnDocumentCreated").text("id", id);
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script,
                               ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  Record("call", "ICoreWebView2.ExecuteScript").text("script", script);
  if (closed_) return closed_call("ExecuteScript");
  // The script is searched and not run: one that mentions exitFullscreen ends full screen in a
  // posted task. A sticky full screen, set by full_screen(true, true), ignores it like a page that
  // will not leave. The null test has to come before the wstring_view, which cannot be built from
  // a null pointer.
  if (full_screen_ && !full_screen_sticky_ && script != nullptr &&
      std::wstring_view(script).find(L"exitFullscreen") != std::wstring_view::npos) {
    ComPtr<WebView> self(this);
    post([self] { self->full_screen(false, false); });
  }
  if (handler != nullptr) {
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> keep(handler);
    post([keep] { keep->Invoke(S_OK, L"null"); });
  }
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  // The current address is recorded along with the message, so a test can see which page was
  // loaded when it was sent.
  Record("call", "ICoreWebView2.PostWebMessageAsJson").text("json", json).text("source", source_);
  return closed_ ? closed_call("PostWebMessageAsJson") : S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  Record("call", "ICoreWebView2.PostWebMessageAsString").text("text", text).text("source", source_);
  return closed_ ? closed_call("PostWebMessageAsString") : S_OK;
}

HRESULT WebView::OpenDevToolsWindow() {
  Record("call", "ICoreWebView2.OpenDevToolsWindow");
  return S_OK;
}

HRESULT WebView::get_ContainsFullScreenElement(BOOL* contains) {
  if (contains == nullptr) return E_POINTER;
  *contains = full_screen_ ? TRUE : FALSE;
  return S_OK;
}

void WebView::full_screen(bool full, bool sticky) {
  if (closed_) return;
  // Stickiness goes with being full screen: full_screen(false, true) clears it.
  full_screen_sticky_ = full && sticky;
  const bool changed = full != full_screen_;
  // Changed before the handlers run, because the event brings no args and they have to ask
  // get_ContainsFullScreenElement for the new state.
  full_screen_ = full;
  if (changed) {
    full_screen_changed_.invoke([&](auto* handler) { handler->Invoke(this, nullptr); },
                                L"ContainsFullScreenElementChanged");
  }
  // Recorded even when nothing changed. Two calls in a row with full set to true make two records,
  // and the second has "raised" false because no handler ran.
  Record("event", "ICoreWebView2.ContainsFullScreenElementChanged")
      .flag("contains", full)
      .flag("raised", changed);
}

HRESULT WebView::get_DocumentTitle(LPWSTR* title) {
  // The same text for each page, so a test can tell whether a window has taken over the page's
  // title.
  return co_string(L"A page title that is not the window's", title);
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri,
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  Record("call", "ICoreWebView2.AddWebResourceRequestedFilter")
      .text("uri", uri)
      .number("context", context);
  if (uri == nullptr) return E_INVALIDARG;
  // Duplicates are kept; they do no harm, since filtered() needs just one hit.
  filters_.push_back({uri, context});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  Record("call", "ICoreWebView2.RemoveWebResourceRequestedFilter")
      .text("uri", uri)
      .number("context", context);
  if (uri == nullptr) return E_INVALIDARG;
  // Removes the entries that equal both values, duplicates included. The pattern is compared as
  // plain text here, so removing "*" takes out the filter written "*" and not the others. Finding
  // none is still S_OK.
  std::erase_if(filters_, [&](const Filter& f) { return f.uri == uri && f.context == context; });
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  Record("call", "ICoreWebView2_22.AddWebResourceRequestedFilterWithRequestSourceKinds")
      .text("uri", uri)
      .number("context", context)
      .number("source_kinds", kinds);
  // A filter without a source kind could match no request, so it is rejected like a missing
  // address.
  if (uri == nullptr || kinds == 0) return E_INVALIDARG;
  // The kinds go into the record but not into the list. From here on the filter acts like one from
  // AddWebResourceRequestedFilter, and RemoveWebResourceRequestedFilter takes it out as well.
  filters_.push_back({uri, context});
  return S_OK;
}

HRESULT WebView::get_Environment(ICoreWebView2Environment** environment) {
  if (environment == nullptr) return E_POINTER;
  *environment = environment_.Get();
  environment_->AddRef();
  return S_OK;
}

// Ends a navigation. The id is the one its NavigationStarting carried, if there was one, so that
// the program can pair the two. A navigation that failed or was cancelled shows no content and
// skips ContentLoading.
void WebView::complete_navigation(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id) {
  if (success) {
    auto loading = make<ContentLoadingArgs>(id);
    content_loading_.invoke([&](auto* handler) { handler->Invoke(this, loading.Get()); });
  }
  auto args = make<NavigationCompletedArgs>(success, status, id);
  navigation_completed_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  Record("event", "ICoreWebView2.NavigationCompleted")
      .number("id", static_cast<long long>(id))
      .flag("success", success)
      .text("source", source_);
}

// Announces the addresses of the chain in turn under one id, because redirects belong to the same
// navigation: for {A, B}, A comes with redirect false and B with true. Returns false once a
// handler cancels. The completion has been raised by then, so the caller must stop and not
// complete it again.
bool WebView::start_navigation(const std::vector<std::wstring>& chain, bool user_initiated,
                               UINT64 id) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    auto args = make<NavigationStartingArgs>(chain[i], user_initiated, i > 0, id);
    navigation_starting_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); },
                                L"NavigationStarting");
    Record("event", "ICoreWebView2.NavigationStarting")
        .number("id", static_cast<long long>(id))
        .text("uri", chain[i])
        .flag("redirect", i > 0)
        .flag("cancel", args->cancelled());
    // Cancelling ends the whole chain: if A of {A, B} is cancelled, B is not announced.
    if (args->cancelled()) {
      complete_navigation(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id);
      return false;
    }
  }
  return true;
}

// Runs a top-level navigation from its first announcement to its completion. The chain must hold
// at least one address, since its last one becomes the view's source.
void WebView::navigation(const std::vector<std::wstring>& chain, bool user_initiated) {
  if (closed_) return;
  const UINT64 id = next_navigation_++;
  // When a handler cancels, source_ keeps the address of the page that stays on show.
  if (!start_navigation(chain, user_initiated, id)) return;
  // SourceChanged when the address changes (not for a reload), before ContentLoading.
  const bool changed = source_ != chain.back();
  // Set before SourceChanged is raised, so a handler that calls get_Source gets the new address.
  source_ = chain.back();
  if (changed) {
    auto args = make<SourceChangedArgs>(true);
    source_changed_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); },
                           L"SourceChanged");
    Record("event", "ICoreWebView2.SourceChanged").text("source", source_);
  }
  // Here the UNKNOWN status means that no failure has been prepared. A prepared one hits http and
  // https addresses only, so about:blank and custom schemes still load.
  if (load_failure_ != COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN &&
      (source_.starts_with(L"https://") || source_.starts_with(L"http://"))) {
    fail_load(source_, id);
    return;
  }
  complete_navigation(true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, id);
}

void WebView::fail_load(const std::wstring& target, UINT64 id) {
  // TRUE is also what a setting never written reads as. The value only goes into the record, which
  // tells a test whether the engine would have shown its own error page.
  BOOL built_in = TRUE;
  settings_->get_IsBuiltInErrorPageEnabled(&built_in);
  Record("event", "engine.LoadFailed")
      .text("uri", target)
      .number("status", load_failure_)
      .flag("built_in_error_page", built_in != FALSE);
  complete_navigation(false, load_failure_, id);
}

// Raises the view's event for a frame's navigation; the frame object's own NavigationStarting is
// raised separately by Frame::navigation. The id comes from the counter that top-level navigations
// use. Returns true if the frame may go on loading.
bool WebView::frame_navigation(const std::wstring& uri) {
  auto args = make<NavigationStartingArgs>(uri, false, false, next_navigation_++);
  frame_navigation_starting_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  Record("event", "ICoreWebView2.FrameNavigationStarting")
      .text("uri", uri)
      .flag("cancel", args->cancelled());
  return !args->cancelled();
}

void WebView::new_window(const std::wstring& uri) {
  auto outcome = std::make_shared<Outcome>();
  auto args = make<NewWindowArgs>(uri, true, outcome);
  // The handlers' choice is read when the outcome finishes and not right after they are called.
  // The captured args keep it readable until then.
  outcome->on_finish([args, uri] {
    Record("event", "ICoreWebView2.NewWindowRequested")
        .text("uri", uri)
        .flag("handled", args->handled())
        .flag("new_window", args->has_new_window())
        // Neither handled nor given a window of the program's: the engine opens its own.
        .flag("popup_opened", !args->handled() && !args->has_new_window());
  });
  new_window_requested_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  outcome->handlers_returned();
}

void WebView::message(const std::wstring& source, const std::wstring& json,
                      const std::optional<std::wstring>& text) {
  auto args = make<WebMessageArgs>(source, json, text);
  // Handlers registered on a frame are not called from here; Frame::message does that.
  web_message_received_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  Record("event", "ICoreWebView2.WebMessageReceived").text("source", source);
}

void WebView::frame_created(const std::wstring& frame_name) {
  // Uses the list size before the push, so the first frame gets index 0 and frame(0) finds it.
  auto frame = make<Frame>(static_cast<int>(frames_.size()), frame_name);
  // In the list before the handlers run, so that frame() can already find it and handlers added to
  // it during the event are counted by handlers_left.
  frames_.push_back(frame);

  // Holds its own reference on the frame, so get_Frame stays valid for as long as the program
  // keeps the args. get_Frame adds another for the caller to release.
  class Args final : public Object<ICoreWebView2FrameCreatedEventArgs> {
   public:
    explicit Args(ComPtr<Frame> frame) : frame_(std::move(frame)) {}
    const char* name() const override { return "ICoreWebView2FrameCreatedEventArgs"; }
    HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** out) override {
      if (out == nullptr) return E_POINTER;
      *out = frame_.Get();
      frame_->AddRef();
      return S_OK;
    }

   private:
    ComPtr<Frame> frame_;
  };
  auto args = make<Args>(frame);
  frame_created_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  Record("event", "ICoreWebView2_4.FrameCreated")
      .number("frame", static_cast<long long>(frames_.size() - 1))
      .text("frame_name", frame_name);
}

// The pointer is borrowed, with no reference added, and stays valid while the frame is in the
// list. An index past the end gives null.
Frame* WebView::frame(std::size_t index) {
  return index < frames_.size() ? frames_[index].Get() : nullptr;
}

// One filter that fits both address and context is enough, and their order does not matter. With
// no filters the answer is false, so a program that adds a handler but no filter hears of no
// request.
bool WebView::filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const {
  for (const auto& filter : filters_) {
    const bool context_matches =
        filter.context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter.context == context;
    if (context_matches && matches(filter.uri, uri)) return true;
  }
  return false;
}

// A request to a registered custom scheme that carries an Origin header (fetch, XHR, every
// POST even from the scheme's own pages) goes ahead only when that origin is on the scheme's
// allowed-origins list; it is refused before any handler hears of it.
static bool refused_by_allowed_origins(const std::wstring& uri, const HeaderList& headers) {
  // The scheme is what stands before the first colon: "app" for "app:page". An address without a
  // colon has no scheme to check and is let through.
  const auto colon = uri.find(L':');
  if (colon == std::wstring::npos) return false;
  const auto scheme = registered_schemes().find(uri.substr(0, colon));
  if (scheme == registered_schemes().end()) return false;
  for (const auto& [name, value] : headers) {
    // Header names are compared without regard to case, as HTTP defines them, so "origin" counts
    // too.
    if (_wcsicmp(name.c_str(), L"Origin") != 0) continue;
    // Allowed origins may use the same wildcards as the filters. An empty list lets no origin
    // through.
    for (const auto& allowed : scheme->second) {
      if (matches(allowed, value)) return false;
    }
    // The first Origin header settles the matter; later ones are not looked at.
    return true;
  }
  // Without an Origin header the list of allowed origins does not apply.
  return false;
}

// A request ends in one of three ways: refused because of its origin, passed over because no
// filter covers it, or raised to the handlers. The origin is checked first, so a refused request
// is recorded as such even if a filter would have matched. In the first two cases "raised" is
// false and no handler runs.
void WebView::resource(const std::wstring& uri, const std::wstring& method,
                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, HeaderList headers) {
  if (refused_by_allowed_origins(uri, headers)) {
    Record("event", "ICoreWebView2.WebResourceRequested")
        .text("uri", uri)
        .flag("raised", false)
        .flag("refused_by_allowed_origins", true);
    return;
  }
  if (!filtered(uri, context)) {
    Record("event", "ICoreWebView2.WebResourceRequested").text("uri", uri).flag("raised", false);
    return;
  }
  auto outcome = std::make_shared<Outcome>();
  auto args =
      make<ResourceRequestedArgs>(make<Request>(uri, method, std::move(headers)), context, outcome);
  outcome->on_finish([args, uri] {
    Record record("event", "ICoreWebView2.WebResourceRequested");
    record.text("uri", uri).flag("raised", true);
    // The cast relies on the program's responses coming from
    // Environment::CreateWebResourceResponse, which makes Response objects. Null means that the
    // program left the request unanswered.
    auto* response = static_cast<Response*>(args->response());
    record.flag("answered", response != nullptr);
    if (response != nullptr) response->describe(record);
  });
  web_resource_requested_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  outcome->handlers_returned();
}

// A navigation that turns out to be a download. NavigationStarting comes first, then
// DownloadStarting, and the navigation ends as OPERATION_CANCELED because no page is shown.
// source_ is left alone, since the old page stays.
void WebView::navigation_download(const std::vector<std::wstring>& chain, bool keep_running) {
  if (closed_) return;
  const UINT64 id = next_navigation_++;
  if (!start_navigation(chain, true, id)) return;
  download(chain.back(), keep_running);
  complete_navigation(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id);
}

void WebView::download(const std::wstring& uri, bool keep_running) {
  const bool heard = !download_starting_.empty();
  auto outcome = std::make_shared<Outcome>();
  auto args = make<DownloadStartingArgs>(uri, outcome);
  // The finish callback may add to running_downloads_, so it has to keep the view alive.
  ComPtr<WebView> self(this);
  outcome->on_finish([self, args, uri, heard, keep_running] {
    const auto& operation = args->operation();
    // A cancel by the program wins over keep_running. A download kept running stays in
    // running_downloads_ until finish_downloads, and the rest complete at once.
    if (args->cancelled()) {
      operation->end(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED);
    } else if (keep_running) {
      self->running_downloads_.push_back(operation);
    } else {
      operation->end(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
    }
    Record record("event", "ICoreWebView2_4.DownloadStarting");
    record.text("uri", uri).flag("heard", heard);
    args->describe(record);
    // Read after the branches above, so the record shows the state the download was left in.
    record.number("state", operation->state());
  });
  download_starting_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  outcome->handlers_returned();
}

void WebView::finish_downloads() {
  for (const auto& operation : running_downloads_) {
    operation->end(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
  }
  // Has to come before the clear, or the count would be 0.
  Record("event", "engine.DownloadsFinished")
      .number("count", static_cast<long long>(running_downloads_.size()));
  running_downloads_.clear();
}

void WebView::authentication(const std::wstring& uri, const std::wstring& challenge) {
  // Lets the record tell an event that nobody listened to from one whose handlers gave no answer.
  const bool heard = !basic_authentication_.empty();
  auto outcome = std::make_shared<Outcome>();
  auto args = make<AuthenticationArgs>(uri, challenge, outcome);
  outcome->on_finish([args, uri, heard] {
    Record record("event", "ICoreWebView2_10.BasicAuthenticationRequested");
    record.text("uri", uri).flag("heard", heard);
    args->describe(record);
  });
  basic_authentication_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  outcome->handlers_returned();
}

void WebView::permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind) {
  // An answer saved in the profile "becomes the new default": the engine applies it and, as
  // its heuristics may, raises no event for that page and kind again.
  const auto key = std::make_pair(uri, static_cast<int>(kind));
  // The key is address and kind together, so an answer saved for one kind leaves the other kinds
  // at the same address still asking.
  if (const auto saved = saved_permissions_.find(key); saved != saved_permissions_.end()) {
    Record("event", "engine.SavedPermission")
        .text("uri", uri)
        .number("permission_kind", kind)
        .number("state", saved->second);
    return;
  }
  auto outcome = std::make_shared<Outcome>();
  auto args = make<PermissionArgs>(uri, kind, true, outcome);
  ComPtr<WebView> self(this);
  outcome->on_finish([self, args, uri, kind, key] {
    Record("event", "ICoreWebView2.PermissionRequested")
        .text("uri", uri)
        .number("permission_kind", kind)
        .number("state", args->state())
        .flag("handled", args->handled())
        .flag("saves_in_profile", args->saves_in_profile());
    // DEFAULT is not a decision. Saving it would silence later requests without there being an
    // answer to apply.
    if (args->saves_in_profile() && args->state() != COREWEBVIEW2_PERMISSION_STATE_DEFAULT) {
      self->saved_permissions_[key] = args->state();
    }
  });
  permission_requested_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  outcome->handlers_returned();
}

// Only the exit of the browser process closes the view. For the other kinds the event is raised
// and the view stays open.
void WebView::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  // The view is closed for good before its handlers hear why.
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) browser_process_exited();
  auto args = make<ProcessFailedArgs>(kind);
  process_failed_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); });
  Record("event", "ICoreWebView2.ProcessFailed").number("failure_kind", kind);
}

// Nothing is launched; the record shows whether the user would have been asked.
void WebView::external_uri(const std::wstring& uri, const std::wstring& origin,
                           bool user_initiated) {
  const bool heard = !launching_external_uri_.empty();
  auto outcome = std::make_shared<Outcome>();
  auto args = make<ExternalUriArgs>(uri, origin, user_initiated, outcome);
  outcome->on_finish([args, uri, origin, heard] {
    // Not cancelled: the engine asks the user whether to open the protocol's application.
    Record("event", "ICoreWebView2_18.LaunchingExternalUriScheme")
        .text("uri", uri)
        .text("origin", origin)
        .flag("heard", heard)
        .flag("cancel", args->cancelled())
        .flag("prompt_shown", !args->cancelled());
  });
  launching_external_uri_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); },
                                 L"LaunchingExternalUriScheme");
  outcome->handlers_returned();
}

// The page's wish to be closed is only passed on. The view stays open until the program closes it.
void WebView::window_close_requested() {
  window_close_requested_.invoke([&](auto* handler) { handler->Invoke(this, nullptr); });
  Record("event", "ICoreWebView2.WindowCloseRequested");
}

namespace {

// The engine's items for a target: invented names and labels, a separator and a submenu
// among them; the items that would open a new window are there for a link and an image.
ComPtr<ContextMenuItems> engine_menu(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND kind, bool link) {
  auto menu = make<ContextMenuItems>();
  // Numbers are given in order of creation, separators and submenu entries included. With neither
  // link nor image, back is 100, reload 101, share 102, its two children 103 and 104, the
  // separator 105 and print 106. A link puts five entries in front, so back becomes 105.
  INT32 id = 100;
  // Takes the list to fill as a parameter, so that it serves both the main menu and the submenu,
  // and returns the item so that the children of "share" can be reached.
  auto add = [&](ContextMenuItems& to, const wchar_t* name, const wchar_t* label,
                 COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND item_kind =
                     COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND) {
    // The last argument is false for the engine's items and true for those the program makes
    // through CreateContextMenuItem.
    auto item = make<ContextMenuItem>(name, label, item_kind, id++, false);
    to.add(item);
    return item;
  };
  auto separator = [&] {
    add(*menu.Get(), L"fakeSeparator", L"", COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR);
  };
  // An image inside a link gets both groups, the link's first, each closed by its own separator.
  if (link) {
    add(*menu.Get(), L"fakeLinkNewTab", L"Fake: link in a new tab");
    add(*menu.Get(), L"fakeLinkNewWindow", L"Fake: link in a new window");
    add(*menu.Get(), L"fakeLinkSave", L"Fake: save the link");
    add(*menu.Get(), L"fakeLinkCopy", L"Fake: copy the link");
    separator();
  }
  if (kind == COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_IMAGE) {
    add(*menu.Get(), L"fakeImageNewTab", L"Fake: image in a new tab");
    add(*menu.Get(), L"fakeImageSave", L"Fake: save the image");
    add(*menu.Get(), L"fakeImageCopy", L"Fake: copy the image");
    separator();
  }
  add(*menu.Get(), L"fakeBack", L"Fake: back");
  add(*menu.Get(), L"fakeReload", L"Fake: reload");
  auto share =
      add(*menu.Get(), L"fakeShare", L"Fake: share", COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU);
  add(share->children(), L"fakeShareCopyAddress", L"Fake: copy the page's address");
  add(share->children(), L"fakeShareNewWindow", L"Fake: the page in a new window");
  separator();
  add(*menu.Get(), L"fakePrint", L"Fake: print");
  return menu;
}

}  // namespace

void WebView::context_menu(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND kind,
                           const std::optional<std::wstring>& link) {
  shown_menu_.Reset();  // a menu on screen closes first
  const bool heard = !context_menu_requested_.empty();
  auto items = engine_menu(kind, link.has_value());
  // Only an image has a source address of its own; for the other targets there is none to report.
  const std::optional<std::wstring> source =
      kind == COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_IMAGE
          ? std::optional<std::wstring>(L"https://vornak.es/img/grafico.png")
          : std::nullopt;
  auto outcome = std::make_shared<Outcome>();
  auto args =
      make<ContextMenuArgs>(items, make<ContextMenuTarget>(kind, source_, link, source), outcome);
  ComPtr<WebView> self(this);
  // Holds the item list as well as the args, because the list given to the handlers is the one
  // that is then shown and searched by choose_menu_item.
  outcome->on_finish([self, args, items, heard, kind] {
    Record("event", "ICoreWebView2_11.ContextMenuRequested")
        .number("target_kind", kind)
        .flag("heard", heard)
        .flag("handled", args->handled())
        .number("selected_command_id", args->selected())
        .flag("shown", !args->handled());
    // Handled means that the program takes care of the menu itself. The engine's is not shown, so
    // choose_menu_item finds no menu to choose from.
    if (args->handled()) return;
    self->shown_menu_ = items;
    items->describe(0);
  });
  context_menu_requested_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); },
                                 L"ContextMenuRequested");
  outcome->handlers_returned();
}

// Plays the user picking an item by its label. Returns false when no menu is shown or no item has
// that label, and in the second case the menu stays open.
bool WebView::choose_menu_item(const std::wstring& label) {
  if (!shown_menu_) return false;
  ContextMenuItem* item = shown_menu_->find(label);
  if (item == nullptr) return false;
  // The item pointer is borrowed from the menu, so the local variable keeps it alive until
  // choose() has returned. shown_menu_ is empty by then, which leaves room for a new menu opened
  // by the item's handlers.
  auto menu = std::move(shown_menu_);  // the menu closes, then the item runs
  item->choose();
  return true;
}

// --- Controller -------------------------------------------------------------------------

HRESULT Controller::closed_call(const char* method) {
  // put_Bounds, MoveFocus and others come here before making their own record, so after closing
  // only this one appears. The two add_ methods record first and leave two.
  Record("call", std::string("ICoreWebView2Controller.") + method)
      .flag("after_close", true)
      .flag("after_exit", exited_);
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

HRESULT Controller::get_IsVisible(BOOL* visible) {
  if (visible == nullptr) return E_POINTER;
  *visible = visible_ ? TRUE : FALSE;
  return S_OK;
}
HRESULT Controller::put_IsVisible(BOOL visible) {
  if (closed_) return closed_call("put_IsVisible");
  Record("call", "ICoreWebView2Controller.put_IsVisible").flag("visible", visible != FALSE);
  visible_ = visible != FALSE;
  return S_OK;
}
HRESULT Controller::get_Bounds(RECT* bounds) {
  if (bounds == nullptr) return E_POINTER;
  *bounds = bounds_;
  return S_OK;
}
HRESULT Controller::put_Bounds(RECT bounds) {
  if (closed_) return closed_call("put_Bounds");
  // A named record, so that both helpers can add to it. The bounds asked for stand beside the
  // parent's client size and DPI at that moment, which lets a test check that the view fits its
  // window.
  Record record("call", "ICoreWebView2Controller.put_Bounds");
  describe_rect(record, bounds);
  describe_client(record, parent_);
  bounds_ = bounds;
  return S_OK;
}
HRESULT Controller::get_ZoomFactor(double* zoom) {
  if (zoom == nullptr) return E_POINTER;
  *zoom = zoom_;
  return S_OK;
}
// Set through the property, the zoom changes at once and raises no ZoomFactorChanged; only a
// change the user makes raises it (user_zoom).
HRESULT Controller::put_ZoomFactor(double zoom) {
  // Recorded as a rounded whole percentage, so a zoom of 1.1 shows as 110 although 1.1 * 100 is
  // not exact in binary. zoom_ keeps the value as given.
  Record("call", "ICoreWebView2Controller.put_ZoomFactor")
      .number("zoom_percent", std::llround(zoom * 100));
  zoom_ = zoom;
  return S_OK;
}
HRESULT Controller::add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* h,
                                          EventRegistrationToken* token) {
  Record("call", "ICoreWebView2Controller.add_ZoomFactorChanged");
  if (closed_) return closed_call("add_ZoomFactorChanged");
  return zoom_changed_.add(h, token);
}
HRESULT Controller::remove_ZoomFactorChanged(EventRegistrationToken token) {
  Record("call", "ICoreWebView2Controller.remove_ZoomFactorChanged");
  return zoom_changed_.remove(token);
}
void Controller::user_zoom(double zoom) {
  // Set before the handlers run: the event has no args, so they read the new factor through
  // get_ZoomFactor.
  zoom_ = zoom;
  zoom_changed_.invoke([&](auto* handler) { handler->Invoke(this, nullptr); },
                       L"ZoomFactorChanged");
  Record("event", "ICoreWebView2Controller.ZoomFactorChanged")
      .number("zoom_percent", std::llround(zoom * 100));
}
HRESULT Controller::SetBoundsAndZoomFactor(RECT bounds, double zoom) {
  if (closed_) return closed_call("SetBoundsAndZoomFactor");
  Record record("call", "ICoreWebView2Controller.SetBoundsAndZoomFactor");
  describe_rect(record, bounds);
  describe_client(record, parent_);
  record.number("zoom_percent", static_cast<long long>(zoom * 100));
  bounds_ = bounds;
  zoom_ = zoom;
  return S_OK;
}
HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (closed_) return closed_call("MoveFocus");
  Record("call", "ICoreWebView2Controller.MoveFocus").number("reason", reason);
  return S_OK;
}
HRESULT Controller::get_ParentWindow(HWND* parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = parent_;
  return S_OK;
}
HRESULT Controller::put_ParentWindow(HWND parent) {
  Record("call", "ICoreWebView2Controller.put_ParentWindow")
      .utf8("parent", describe_window(parent));
  // From now on the recorded client size and DPI, and parent_alive in Close, refer to this window.
  parent_ = parent;
  return S_OK;
}
HRESULT Controller::NotifyParentWindowPositionChanged() {
  if (closed_) return closed_call("NotifyParentWindowPositionChanged");
  Record("call", "ICoreWebView2Controller.NotifyParentWindowPositionChanged");
  return S_OK;
}
HRESULT Controller::Close() {
  // Recorded before anything changes, so it shows the state the program left behind: whether the
  // parent window still existed and which handlers were not removed, for instance
  // "NavigationStarting=1 ZoomFactorChanged=1". "again" looks at host_closed_, so the first Close
  // after a browser exit does not count as a repeat.
  Record("call", "ICoreWebView2Controller.Close")
      .flag("again", host_closed_)
      .flag("after_exit", exited_)
      .flag("parent_alive", IsWindow(parent_) != FALSE)
      .utf8("handlers_left",
            web_view_->handlers_left() +
                (zoom_changed_.empty()
                     ? ""
                     : " ZoomFactorChanged=" + std::to_string(zoom_changed_.size())) +
                (accelerator_key_.empty()
                     ? ""
                     : " AcceleratorKeyPressed=" + std::to_string(accelerator_key_.size())));
  // closed_ is set by Close and by a browser exit alike, host_closed_ by Close alone.
  closed_ = host_closed_ = true;
  web_view_->close();
  return S_OK;
}

void Controller::browser_exited() {
  // host_closed_ is left as it was, so a program that now calls Close for the first time is
  // recorded with after_exit true and again false.
  closed_ = exited_ = true;
  web_view_->browser_exited();
}
HRESULT Controller::add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* h,
                                              EventRegistrationToken* token) {
  Record("call", "ICoreWebView2Controller.add_AcceleratorKeyPressed");
  if (closed_) return closed_call("add_AcceleratorKeyPressed");
  return accelerator_key_.add(h, token);
}
HRESULT Controller::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
  Record("call", "ICoreWebView2Controller.remove_AcceleratorKeyPressed");
  return accelerator_key_.remove(token);
}
// Plays a full press of a key, down and then up. Each half has fresh args, so a program that
// handles only the down event leaves the up event to the page.
void Controller::key(UINT key) {
  for (const auto kind :
       {COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP}) {
    auto args = make<AcceleratorKeyArgs>(kind, key);
    accelerator_key_.invoke([&](auto* handler) { handler->Invoke(this, args.Get()); },
                            L"AcceleratorKeyPressed");
    Record("event", "ICoreWebView2Controller.AcceleratorKeyPressed")
        .number("virtual_key", key)
        .number("key_event_kind", kind)
        .flag("handled", args->handled())
        .flag("page_received", !args->handled());
  }
}
HRESULT Controller::get_CoreWebView2(ICoreWebView2** web_view) {
  Record("call", "ICoreWebView2Controller.get_CoreWebView2");
  if (web_view == nullptr) return E_POINTER;
  *web_view = closed_ ? nullptr : web_view_.Get();
  // A closed controller gives a null view together with S_OK. The caller has to test the pointer
  // and not just the result, and there is a reference to add only when it is not null.
  if (*web_view != nullptr) (*web_view)->AddRef();
  return S_OK;
}

// --- Environment ------------------------------------------------------------------------

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  Record record("call", "ICoreWebView2Environment.CreateCoreWebView2Controller");
  record.utf8("parent", describe_window(parent))
      .flag("parent_is_window", IsWindow(parent) != FALSE);
  // Starts empty, so a window without a title is recorded with an empty one. GA_ROOT climbs to the
  // top-level window, because the parent may be a child window inside it.
  wchar_t title[256] = L"";
  GetWindowTextW(GetAncestor(parent, GA_ROOT), title, 256);
  record.text("root_title", title);
  describe_client(record, parent);
  // Written before the checks that follow, so a call that is turned down still leaves its full
  // description in the log.
  record.flag("after_exit", exited_);
  if (handler == nullptr) return E_POINTER;
  if (exited_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> keep(handler);
  // A prepared failure reaches the program through its handler, while this call itself returns
  // S_OK, as an asynchronous start that went well would.
  if (const HRESULT failure = creation_failure(L"controller"); FAILED(failure)) {
    post([keep, failure] {
      Record("event", "ICoreWebView2CreateCoreWebView2ControllerCompletedHandler.Invoke")
          .flag("success", false)
          .number("result", static_cast<unsigned long>(failure));
      keep->Invoke(failure, nullptr);
    });
    return S_OK;
  }
  // The view is given a reference to this environment, which get_Environment later hands out.
  auto controller = make<Controller>(parent, make<WebView>(ComPtr<Environment>(this)));
  // Listed before the creation_held test, so test code can find the controller even while the
  // program's handler has not been called.
  controllers().push_back(controller);
  // The call has succeeded as far as the program can see, but this method does not call its
  // handler.
  if (creation_held(L"controller")) return S_OK;
  // The task holds both the handler and the controller until it runs. The pointer passed to Invoke
  // is borrowed, so by the COM rule the program adds a reference if it wants to keep the
  // controller.
  post([keep, controller] {
    Record("event", "ICoreWebView2CreateCoreWebView2ControllerCompletedHandler.Invoke")
        .flag("success", true);
    keep->Invoke(S_OK, controller.Get());
  });
  return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                               LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  Record("call", "ICoreWebView2Environment.CreateWebResourceResponse")
      .number("status", status)
      .text("reason", reason)
      .text("headers", headers);
  if (response == nullptr) return E_POINTER;
  // Missing reason or headers become empty strings. Detach then passes the one reference on the
  // new response to the caller, so no AddRef is needed.
  auto made = make<Response>(ComPtr<IStream>(content), status, reason == nullptr ? L"" : reason,
                             headers == nullptr ? L"" : headers);
  *response = made.Detach();
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
  Record("call", "ICoreWebView2Environment.get_BrowserVersionString");
  return co_string(kVersion, version);
}

HRESULT Environment::CreateContextMenuItem(LPCWSTR label, IStream* icon,
                                           COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind,
                                           ICoreWebView2ContextMenuItem** item) {
  Record("call", "ICoreWebView2Environment9.CreateContextMenuItem")
      .text("label", label)
      .number("item_kind", kind);
  if (item == nullptr) return E_POINTER;
  // Checked after the output pointer and before next_command_id_ is used, so a rejected call takes
  // no number. Items of the program share the name "custom" and are told apart by the ids drawn
  // from the environment's counter.
  if (label == nullptr) return E_INVALIDARG;
  *item = make<ContextMenuItem>(L"custom", label, kind, next_command_id_++, true).Detach();
  return S_OK;
}

}  // namespace fake_webview2
