// The event arguments the fake runtime hands to the program's handlers, and the small objects
// they carry (headers, requests, responses, deferrals, downloads). Each records the calls the
// program makes on it; the test reads what the program decided from the outcome records.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com_object.hpp"

namespace fake_webview2 {

// Runs `finish` once: when the handlers return without a deferral, or when the deferral that
// one of them took is completed.
class Outcome {
 public:
  // Set this before the handlers run. When run() finds no callback it still marks the outcome as
  // done, and a callback stored after that would miss its moment.
  void on_finish(std::function<void()> finish) { finish_ = std::move(finish); }
  // To be called once the last handler has returned. With a deferral still open it does nothing,
  // and the matching complete() runs the finish later.
  void handlers_returned() {
    if (deferrals_ == 0) run();
  }
  // One call for each deferral handed out; make_deferral does this, so GetDeferral implementations
  // must not count again.
  void defer() { ++deferrals_; }
  // Runs the finish when the last open deferral completes. With two deferrals the first call takes
  // the count from 2 to 1 and does nothing more, the second takes it to 0 and runs. A call with
  // none open is ignored, so the count never goes below zero.
  void complete() {
    if (deferrals_ > 0 && --deferrals_ == 0) run();
  }
  // True from the moment the finish begins, thus also inside the callback. ScriptDialogArgs uses
  // it to tell late answers.
  bool finished() const { return done_; }

 private:
  // Can be reached twice: a deferral completed inside its own handler runs the finish at once, and
  // handlers_returned() then finds a count of 0 and comes here again. The second pass finds no
  // callback and does nothing.
  void run() {
    done_ = true;
    // The callback is taken out of finish_ before it is called, so a nested run() cannot call it
    // again. What it captured is released once it returns.
    if (finish_) std::exchange(finish_, nullptr)();
  }
  std::function<void()> finish_;
  // Deferrals handed out and not yet completed.
  int deferrals_ = 0;
  bool done_ = false;
};

// One hold on an Outcome, given to a handler by make_deferral. Creating the object does not raise
// the count, and the class has no destructor that lowers it; the handler has to call Complete().
class Deferral final : public Object<ICoreWebView2Deferral> {
 public:
  explicit Deferral(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
  const char* name() const override { return "ICoreWebView2Deferral"; }
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  // Shared ownership keeps the outcome alive when the handler completes the deferral after the
  // event's arguments have been released.
  std::shared_ptr<Outcome> outcome_;
  bool completed_ = false;
};

// Counts a deferral on `outcome` and gives the caller a reference to the object that ends it. With
// a null `out` it returns E_POINTER and counts nothing.
HRESULT make_deferral(const std::shared_ptr<Outcome>& outcome, ICoreWebView2Deferral** out);

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Walks its own copy of a header list, from the first entry to just past the last. It starts on
// the first header, so a caller reads first and then calls MoveNext.
class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeaderIterator(HeaderList headers) : headers_(std::move(headers)) {}
  const char* name() const override { return "ICoreWebView2HttpHeadersCollectionIterator"; }
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) override;
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override;

 private:
  HeaderList headers_;
  // Index of the current header, from 0 up to the size of the list; equal to the size means there
  // is none.
  std::size_t at_ = 0;
};

// Headers of a request in order, looked up without regard to case. SetHeader leaves a single entry
// for its name, but the list given to the constructor may hold duplicates, and they stay until the
// name is set or removed.
class RequestHeaders final : public Object<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  const char* name() const override { return "ICoreWebView2HttpRequestHeaders"; }
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                       ICoreWebView2HttpHeadersCollectionIterator** out) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override;

 private:
  HeaderList headers_;
};

// Headers of a response in order. Entries can be added but not replaced or removed through this
// class, so duplicates of a name are kept.
class ResponseHeaders final : public Object<ICoreWebView2HttpResponseHeaders> {
 public:
  explicit ResponseHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  const char* name() const override { return "ICoreWebView2HttpResponseHeaders"; }
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                       ICoreWebView2HttpHeadersCollectionIterator** out) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override;
  // A reference to the live list: it shows later additions, and an AppendHeader during a loop over
  // it would invalidate the loop's iterators.
  const HeaderList& list() const { return headers_; }

 private:
  HeaderList headers_;
};

// "Name: value" lines, separated by CR LF or LF, as CreateWebResourceResponse takes them.
HeaderList parse_header_lines(std::wstring_view text);

// A response a handler can fill in and give back through put_Response. Status, reason and body can
// be replaced at any time, so describe() shows the state at the moment it is called.
class Response final : public Object<ICoreWebView2WebResourceResponse> {
 public:
  Response(ComPtr<IStream> content, int status, std::wstring reason, std::wstring_view headers);
  const char* name() const override { return "ICoreWebView2WebResourceResponse"; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;

  // What a page would receive: status, reason, headers, and the body read to its end.
  void describe(Record& record);

 private:
  // May be null for a response without a body. The stream is shared with whoever supplied it,
  // including its read position.
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  // Set in the constructor and never reassigned, so describe() uses it without a null check.
  ComPtr<ResponseHeaders> headers_;
};

// The request a handler inspects. URI and method are fixed at construction, since their setters
// refuse; the headers can be changed through the shared header object.
class Request final : public Object<ICoreWebView2WebResourceRequest> {
 public:
  Request(std::wstring uri, std::wstring method, HeaderList headers);
  const char* name() const override { return "ICoreWebView2WebResourceRequest"; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override;
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

 private:
  // Given by the creator and not changed afterwards.
  std::wstring uri_, method_;
  ComPtr<RequestHeaders> headers_;
};

// Describes a navigation about to start and takes the handler's decision to cancel it. It holds no
// Outcome and declares no GetDeferral, so the decision has to be made before the handler returns.
class NavigationStartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::wstring uri, bool user_initiated, bool redirected, UINT64 id)
      : uri_(std::move(uri)), user_initiated_(user_initiated), redirected_(redirected), id_(id) {}
  const char* name() const override { return "ICoreWebView2NavigationStartingEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** out) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
  // Meaningful once the handlers have run; before that it is the default, false.
  bool cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  bool user_initiated_, redirected_;
  // Supplied by the creator. To let a program match the events of one navigation, the same number
  // has to go to its starting, loading and completed arguments.
  UINT64 id_;
  bool cancel_ = false;
};

// Reports how a navigation ended. It has no setters, so a handler can read the result but not
// change it.
class NavigationCompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs> {
 public:
  // Success and status are passed separately and are not checked against each other; the creator
  // must give a pair that agrees.
  NavigationCompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id)
      : success_(success), status_(status), id_(id) {}
  const char* name() const override { return "ICoreWebView2NavigationCompletedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  bool success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  UINT64 id_;
};

class ContentLoadingArgs final : public Object<ICoreWebView2ContentLoadingEventArgs> {
 public:
  explicit ContentLoadingArgs(UINT64 id) : id_(id) {}
  const char* name() const override { return "ICoreWebView2ContentLoadingEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  UINT64 id_;
};

// Asks what to do with a window the page wants to open. The handler can supply a window, mark the
// request as handled, or defer; has_new_window() and handled() give the two answers and should be
// read once the outcome has finished.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(std::wstring uri, bool user_initiated, std::shared_ptr<Outcome> outcome)
      : uri_(std::move(uri)), user_initiated_(user_initiated), outcome_(std::move(outcome)) {}
  const char* name() const override { return "ICoreWebView2NewWindowRequestedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  FAKE_UNIMPLEMENTED_PLACEHOLDER(get_WindowFeatures)
  bool handled() const { return handled_; }
  // Tells whether a window was supplied, without handing out the pointer or taking a reference.
  bool has_new_window() const { return new_window_ != nullptr; }

 private:
  std::wstring uri_;
  bool user_initiated_;
  std::shared_ptr<Outcome> outcome_;
  bool handled_ = false;
  // Null until put_NewWindow supplies a window; the reference is held as long as these arguments
  // live.
  ComPtr<ICoreWebView2> new_window_;
};

// Carries a message from the page in a JSON form and, when it was a string, also as plain text.
// The class does no conversion between them: each getter returns the value it was constructed
// with.
class WebMessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // `text` is the message when it is a string; otherwise `json` is set and `text` is unused.
  WebMessageArgs(std::wstring source, std::wstring json, std::optional<std::wstring> text)
      : source_(std::move(source)), json_(std::move(json)), text_(std::move(text)) {}
  const char* name() const override { return "ICoreWebView2WebMessageReceivedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;

 private:
  std::wstring source_, json_;
  // Without a value for a message that is no string. This differs from an empty string, for which
  // TryGetWebMessageAsString succeeds.
  std::optional<std::wstring> text_;
};

// Offers a request to the handlers, which may answer it by setting a response, at once or after a
// deferral. No response set means the handlers left the request alone.
class ResourceRequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  ResourceRequestedArgs(ComPtr<Request> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                        std::shared_ptr<Outcome> outcome)
      : request_(std::move(request)), context_(context), outcome_(std::move(outcome)) {}
  const char* name() const override { return "ICoreWebView2WebResourceRequestedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* out) override;
  // A borrowed pointer, null when there is no answer. No reference is added, so it holds while
  // these arguments live and the response is not replaced.
  ICoreWebView2WebResourceResponse* response() const { return response_.Get(); }

 private:
  ComPtr<Request> request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  // The same Outcome that the code raising the event uses, so its finish waits for deferrals taken
  // here.
  std::shared_ptr<Outcome> outcome_;
  ComPtr<ICoreWebView2WebResourceResponse> response_;
};

// Tells which kind of process failure is being reported; the value is set by the creator and
// cannot be changed by a handler.
class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  const char* name() const override { return "ICoreWebView2ProcessFailedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override;

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// The answer is saved in the profile unless the host says otherwise (SavesInProfile defaults
// to TRUE); see WebView::permission for what a saved answer does.
class PermissionArgs final : public Object<ICoreWebView2PermissionRequestedEventArgs3,
                                           ICoreWebView2PermissionRequestedEventArgs2,
                                           ICoreWebView2PermissionRequestedEventArgs> {
 public:
  PermissionArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user_initiated,
                 std::shared_ptr<Outcome> outcome)
      : uri_(std::move(uri)),
        kind_(kind),
        user_initiated_(user_initiated),
        outcome_(std::move(outcome)) {}
  // The base name is given although the class implements the second and third interface as well;
  // the setters those add use their own numbered names in records.
  const char* name() const override { return "ICoreWebView2PermissionRequestedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override;
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* saves) override;
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL saves) override;
  // Read this after the outcome has finished, since a deferred handler can still call put_State
  // until then.
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }
  bool handled() const { return handled_; }
  bool saves_in_profile() const { return saves_in_profile_; }

 private:
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  bool user_initiated_;
  std::shared_ptr<Outcome> outcome_;
  // DEFAULT stands for no answer from a handler; put_State(DEFAULT) leaves the same value, so the
  // two cannot be told apart here.
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  bool handled_ = false;
  bool saves_in_profile_ = true;
};

// Supplies bodies for the interface's many methods, so that DownloadOperation has to override just
// the ones with real behaviour. Without this layer each remaining pure virtual method would need
// its own body before the class could be created.
class DownloadOperationDefaults : public Object<ICoreWebView2DownloadOperation> {
 public:
  const char* name() const override { return "ICoreWebView2DownloadOperation"; }
  FAKE_UNIMPLEMENTED(ICoreWebView2DownloadOperation)
};

// The URI is the one thing a handler needs to judge the download; its state is in progress
// until the download finishes or is cancelled.
class DownloadOperation final : public DownloadOperationDefaults {
 public:
  explicit DownloadOperation(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) override;
  HRESULT STDMETHODCALLTYPE Cancel() override;
  // Ends a download still in progress: COMPLETED, or INTERRUPTED when it was cancelled.
  void end(COREWEBVIEW2_DOWNLOAD_STATE state);
  // For the fake's own use; get_State gives the program the same value.
  COREWEBVIEW2_DOWNLOAD_STATE state() const { return state_; }

 private:
  std::wstring uri_;
  // Changes at most once, in end(), from in progress to the final state.
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
};

// Asks the handlers about a download before it goes on: they may cancel it, choose the path or
// mark it handled, also after a deferral. The operation is created with these arguments, but has
// its own state and can outlive them.
class DownloadStartingArgs final : public Object<ICoreWebView2DownloadStartingEventArgs> {
 public:
  DownloadStartingArgs(std::wstring uri, std::shared_ptr<Outcome> outcome);
  const char* name() const override { return "ICoreWebView2DownloadStartingEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** out) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override;
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  // Adds the cancel flag, the handled flag and the chosen path to a record the caller has begun.
  // The state of the operation is not part of it.
  void describe(Record& record) const;
  bool cancelled() const { return cancel_; }
  // Returns the ComPtr and not a raw pointer, so a caller can copy it and keep the operation after
  // the arguments are gone.
  const ComPtr<DownloadOperation>& operation() const { return operation_; }

 private:
  ComPtr<DownloadOperation> operation_;
  std::shared_ptr<Outcome> outcome_;
  // Independent flags: cancelling does not mark the download as handled, nor the other way round.
  bool cancel_ = false, handled_ = false;
  // Empty until a handler chooses a path; this class fills in no default.
  std::wstring result_path_;
};

// Holds the credentials a handler enters. Creating it takes no arguments, and both fields start
// empty, which AuthenticationArgs::describe reads as none given.
class AuthenticationResponse final : public Object<ICoreWebView2BasicAuthenticationResponse> {
 public:
  const char* name() const override { return "ICoreWebView2BasicAuthenticationResponse"; }
  HRESULT STDMETHODCALLTYPE get_UserName(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_UserName(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Password(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_Password(LPCWSTR value) override;
  // Public so that AuthenticationArgs::describe can test them directly, without going through the
  // COM getters and freeing their copies.
  std::wstring user_name_, password_;
};

// Asks whether a link may be passed to an outside program. It is not cancelled unless a handler
// says so, and the answer may come after a deferral.
class ExternalUriArgs final : public Object<ICoreWebView2LaunchingExternalUriSchemeEventArgs> {
 public:
  ExternalUriArgs(std::wstring uri, std::wstring origin, bool user_initiated,
                  std::shared_ptr<Outcome> outcome)
      : uri_(std::move(uri)),
        origin_(std::move(origin)),
        user_initiated_(user_initiated),
        outcome_(std::move(outcome)) {}
  const char* name() const override { return "ICoreWebView2LaunchingExternalUriSchemeEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return co_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_InitiatingOrigin(LPWSTR* value) override {
    return co_string(origin_, value);
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  // The answer is settled once the outcome has finished; a deferred handler may still change it
  // before that.
  bool cancelled() const { return cancel_; }

 private:
  std::wstring uri_, origin_;
  bool user_initiated_;
  bool cancel_ = false;
  std::shared_ptr<Outcome> outcome_;
};

// Asks for a user name and password. The handler does not supply a response object of its own: it
// fills in the one from get_Response, or cancels.
class AuthenticationArgs final : public Object<ICoreWebView2BasicAuthenticationRequestedEventArgs> {
 public:
  AuthenticationArgs(std::wstring uri, std::wstring challenge, std::shared_ptr<Outcome> outcome);
  const char* name() const override { return "ICoreWebView2BasicAuthenticationRequestedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return co_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_Challenge(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2BasicAuthenticationResponse** out) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  void describe(Record& record) const;

 private:
  // Both come from the creator and are passed on as they are; the challenge is not parsed.
  std::wstring uri_, challenge_;
  // Never null and never replaced, so each get_Response call gives the same object and describe()
  // can read it without a check.
  ComPtr<AuthenticationResponse> response_;
  std::shared_ptr<Outcome> outcome_;
  bool cancel_ = false;
};

// alert, confirm, prompt and the "leave this page?" question of a page whose default dialogs
// are off. What the page's call returns is decided when the handlers have returned or their
// deferral is completed: Accept() makes confirm true and prompt return ResultText; without it
// confirm is false and prompt null. An Accept() after that is too late and changes nothing.
class ScriptDialogArgs final : public Object<ICoreWebView2ScriptDialogOpeningEventArgs> {
 public:
  ScriptDialogArgs(std::wstring uri, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message,
                   std::wstring default_text, std::shared_ptr<Outcome> outcome)
      : uri_(std::move(uri)),
        kind_(kind),
        message_(std::move(message)),
        default_text_(std::move(default_text)),
        outcome_(std::move(outcome)) {}
  const char* name() const override { return "ICoreWebView2ScriptDialogOpeningEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return co_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* value) override {
    return co_string(message_, value);
  }
  HRESULT STDMETHODCALLTYPE Accept() override;
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* value) override {
    return co_string(default_text_, value);
  }
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* value) override {
    return co_string(result_text_, value);
  }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  // No longer changes once the outcome has finished, because Accept() ignores late calls.
  bool accepted() const { return accepted_; }
  // kind, uri, message, accepted, and what the page's call returns: "returns" is true/false for
  // confirm, the text or null for prompt, null for alert.
  void describe(Record& record) const;

 private:
  std::wstring uri_;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  // The result text starts empty and is not filled from the default text, so a handler that wants
  // the default returned has to pass it to put_ResultText itself.
  std::wstring message_, default_text_, result_text_;
  std::shared_ptr<Outcome> outcome_;
  bool accepted_ = false;
};

// --- The page's context menu -----------------------------------------------------------

class ContextMenuItem;

// The items of a menu or a submenu, in order. The program may remove any and insert items that
// CreateContextMenuItem made (the fake's own objects only).
class ContextMenuItems final : public Object<ICoreWebView2ContextMenuItemCollection> {
 public:
  // Declared without a body because ContextMenuItem is still incomplete at this point. Defaulting
  // it here could make the compiler need the release code for the items too early.
  ContextMenuItems();
  ~ContextMenuItems() override;
  const char* name() const override { return "ICoreWebView2ContextMenuItemCollection"; }
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                            ICoreWebView2ContextMenuItem** value) override;
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) override;
  HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32 index,
                                               ICoreWebView2ContextMenuItem* value) override;

  // Appends without the checks and the record of InsertValueAtIndex; meant for the fake itself
  // when it builds a menu. The item must not be null, as find() and describe() dereference each
  // entry.
  void add(ComPtr<ContextMenuItem> item);
  // The enabled item labelled `label`, here or in a submenu; null when there is none.
  ContextMenuItem* find(std::wstring_view label) const;
  // One engine.ContextMenuItem record per item, in order, a submenu's items after it.
  void describe(int depth) const;

 private:
  // Holds a reference to each item, never null when filled through InsertValueAtIndex. The order
  // here is the order of the menu.
  std::vector<ComPtr<ContextMenuItem>> items_;
};

// An item of the engine's own (a name and label of the fake's invention, not the real
// engine's), or one the program made with CreateContextMenuItem ("custom").
class ContextMenuItem final : public Object<ICoreWebView2ContextMenuItem> {
 public:
  // Name, label, kind, command id and the custom flag are fixed from here on, as there is no
  // setter for them. A new item is enabled and unchecked.
  ContextMenuItem(std::wstring item_name, std::wstring label,
                  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind, INT32 command_id, bool custom);
  const char* name() const override { return "ICoreWebView2ContextMenuItem"; }
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override { return co_string(name_, value); }
  HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* value) override { return co_string(label_, value); }
  HRESULT STDMETHODCALLTYPE get_CommandId(INT32* value) override;
  // No item has a shortcut text; the caller still gets a valid string and has to free it like any
  // other.
  HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* value) override {
    return co_string(L"", value);
  }
  HRESULT STDMETHODCALLTYPE get_Icon() override { return not_implemented(name(), "get_Icon"); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) override;
  HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* value) override;
  // A submenu's items; an empty collection for any other kind.
  HRESULT STDMETHODCALLTYPE get_Children(ICoreWebView2ContextMenuItemCollection** value) override;
  HRESULT STDMETHODCALLTYPE add_CustomItemSelected(ICoreWebView2CustomItemSelectedEventHandler* h,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_CustomItemSelected(EventRegistrationToken token) override;

  // The live collection, for building a submenu or searching it. The reference holds as long as
  // this item does.
  ContextMenuItems& children() { return *children_.Get(); }
  const std::wstring& label() const { return label_; }
  bool enabled() const { return enabled_; }
  // The user chose it: a custom item raises CustomItemSelected, the engine runs its own.
  void choose();
  void describe(int depth) const;

 private:
  std::wstring name_, label_;
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind_;
  INT32 command_id_;
  // Decides what choose() does: call the registered handlers, or just record that the engine's
  // command was chosen.
  bool custom_;
  // Only enabled_ affects behaviour here: find() skips a disabled item. checked_ is stored and
  // given back.
  bool enabled_ = true, checked_ = false;
  ComPtr<ContextMenuItems> children_;
  // Handlers that the program registered on this item. They can be added to an engine item too,
  // but choose() invokes them just for a custom one.
  Handlers<ICoreWebView2CustomItemSelectedEventHandler> selected_;
};

// What was right-clicked: a link (any kind may carry one), an image and its source, or the page.
class ContextMenuTarget final : public Object<ICoreWebView2ContextMenuTarget> {
 public:
  // An absent link or source is passed as nullopt, not as an empty string, because the Has...
  // getters test for a value and would report an empty string as present.
  ContextMenuTarget(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND kind, std::wstring page,
                    std::optional<std::wstring> link, std::optional<std::wstring> source)
      : kind_(kind), page_(std::move(page)), link_(std::move(link)), source_(std::move(source)) {}
  const char* name() const override { return "ICoreWebView2ContextMenuTarget"; }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND* value) override;
  HRESULT STDMETHODCALLTYPE get_IsEditable(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRequestedForMainFrame(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_PageUri(LPWSTR* value) override { return co_string(page_, value); }
  // The same address as the page, which fits get_IsRequestedForMainFrame always answering TRUE.
  HRESULT STDMETHODCALLTYPE get_FrameUri(LPWSTR* value) override { return co_string(page_, value); }
  HRESULT STDMETHODCALLTYPE get_HasLinkUri(BOOL* value) override;
  // Without a link this succeeds with an empty string, so get_HasLinkUri is the way to tell the
  // cases apart.
  HRESULT STDMETHODCALLTYPE get_LinkUri(LPWSTR* value) override {
    return co_string(link_.value_or(L""), value);
  }
  HRESULT STDMETHODCALLTYPE get_HasLinkText(BOOL* value) override;
  // The text is fixed and does not depend on the link's address; without a link it is empty.
  HRESULT STDMETHODCALLTYPE get_LinkText(LPWSTR* value) override {
    return co_string(link_ ? L"Informe" : L"", value);
  }
  HRESULT STDMETHODCALLTYPE get_HasSourceUri(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_SourceUri(LPWSTR* value) override {
    return co_string(source_.value_or(L""), value);
  }
  HRESULT STDMETHODCALLTYPE get_HasSelection(BOOL* value) override;
  // Always empty, in step with get_HasSelection, which always answers FALSE.
  HRESULT STDMETHODCALLTYPE get_SelectionText(LPWSTR* value) override {
    return co_string(L"", value);
  }

 private:
  COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND kind_;
  std::wstring page_;
  std::optional<std::wstring> link_, source_;
};

// Handled: the program shows a menu of its own and the engine none (SelectedCommandId is the
// engine item the program's menu chose, -1 for none). The menu shows once the handlers have
// returned, or once the deferral one of them took is completed.
class ContextMenuArgs final : public Object<ICoreWebView2ContextMenuRequestedEventArgs> {
 public:
  // The items are shared and not copied: what a handler removes or inserts through get_MenuItems
  // changes the very collection the creator passed in, and so the menu shown later.
  ContextMenuArgs(ComPtr<ContextMenuItems> items, ComPtr<ContextMenuTarget> target,
                  std::shared_ptr<Outcome> outcome)
      : items_(std::move(items)), target_(std::move(target)), outcome_(std::move(outcome)) {}
  const char* name() const override { return "ICoreWebView2ContextMenuRequestedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** value) override;
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** value) override;
  HRESULT STDMETHODCALLTYPE get_Location(POINT* value) override;
  HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 value) override;
  HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  bool handled() const { return handled_; }
  // Worth reading just when handled() is true, and after the outcome has finished, as a program's
  // own menu may set it during a deferral.
  INT32 selected() const { return selected_; }

 private:
  ComPtr<ContextMenuItems> items_;
  ComPtr<ContextMenuTarget> target_;
  std::shared_ptr<Outcome> outcome_;
  bool handled_ = false;
  // Stays -1 until put_SelectedCommandId is called, so a program menu closed without a choice
  // needs no call.
  INT32 selected_ = -1;
};

// SourceChanged: raised when the Source property changes, before ContentLoading of a new
// document.
class SourceChangedArgs final : public Object<ICoreWebView2SourceChangedEventArgs> {
 public:
  // The flag comes from the creator: true when the new address belongs to a new document, false
  // when the same document stays, as after a move to a fragment.
  explicit SourceChangedArgs(bool new_document) : new_document_(new_document) {}
  const char* name() const override { return "ICoreWebView2SourceChangedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override;

 private:
  bool new_document_;
};

// One key event that the engine takes for an accelerator. Handled = TRUE keeps the key from
// the page and the engine's own action for it.
class AcceleratorKeyArgs final : public Object<ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  // Kind and key are fixed at creation. The key state that get_KeyEventLParam reports is worked
  // out from the kind, so a caller cannot pass one that contradicts it.
  AcceleratorKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key) : kind_(kind), key_(key) {}
  const char* name() const override { return "ICoreWebView2AcceleratorKeyPressedEventArgs"; }
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override;
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) override;
  FAKE_UNIMPLEMENTED_PLACEHOLDER(get_PhysicalKeyStatus)
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  // Read after the handlers have returned. These arguments have no deferral, so a handler has to
  // decide about the key before it returns.
  bool handled() const { return handled_; }

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT key_;
  // False unless a handler sets it, so a key that no handler claims goes on to the page and the
  // engine.
  bool handled_ = false;
};

}  // namespace fake_webview2
