/*
 * Implements the COM objects through which a handler reads an event and answers it. Getters pass
 * stored values through a few small helpers that check the out pointer, and objects handed out
 * carry a reference for the caller. Many setters record the call before they store the answer as a
 * plain field, which the fake reads back later through accessors or describe(). Events that can be
 * deferred share an Outcome with the code that raised them: GetDeferral() raises its count,
 * Deferral::Complete() lowers it, and its finish callback runs when the count returns to zero.
 * Script dialogs also ask that Outcome whether an answer comes too late.
 */
#include "event_args.hpp"

#include <cwctype>

namespace fake_webview2 {
namespace {

// Turns a C++ bool into exactly TRUE or FALSE, so a caller that compares with TRUE gets the right
// result.
HRESULT put_flag(BOOL* out, bool value) {
  if (out == nullptr) return E_POINTER;
  *out = value ? TRUE : FALSE;
  return S_OK;
}

// T is deduced from both arguments, so the pointer's target and the value must have the same type.
// That is why get_Count casts its size to UINT32 and get_KeyEventLParam casts its result to INT
// before calling this.
template <class T>
HRESULT put_value(T* out, T value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

// The caller receives its own reference and must release it. Several callers pass a temporary
// ComPtr from make(); the AddRef here happens before that temporary dies at the end of the
// caller's statement, so the new object survives. With a null `out` the temporary simply releases
// the object again.
template <class Interface, class T>
HRESULT hand_out(const ComPtr<T>& object, Interface** out) {
  if (out == nullptr) return E_POINTER;
  *out = object.Get();
  // An empty ComPtr is a normal case: the caller gets S_OK and a null pointer, for example from
  // get_Response before any response was set.
  if (*out != nullptr) (*out)->AddRef();
  return S_OK;
}

// Compares header names without regard to case, one wide character at a time through towlower.
// "ETag" equals "etag", while "ETag" and "ETags" already differ in length.
bool same_name(std::wstring_view a, std::wstring_view b) {
  // Equal lengths are a precondition of the loop, which uses one index for both views.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

// Collects copies of the headers that carry the name, in list order, duplicates included. A null
// name matches nothing, so the callers need no null check of their own: Contains answers FALSE,
// GetHeaders gives an empty iterator and GetHeader reports that nothing was found.
HeaderList matching(const HeaderList& headers, LPCWSTR name) {
  HeaderList found;
  for (const auto& header : headers) {
    if (name != nullptr && same_name(header.first, name)) found.push_back(header);
  }
  return found;
}

// Returns the first match when a name occurs more than once; GetHeaders is the way to see the
// rest. The output is set to null before the search, so a caller that gets ERROR_NOT_FOUND holds
// null and not an old pointer.
HRESULT get_header(const HeaderList& headers, LPCWSTR name, LPWSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  const auto found = matching(headers, name);
  if (found.empty()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return co_string(found.front().second, value);
}

// The list is taken by value and moved into the iterator, which therefore walks a snapshot.
// Setting, appending or removing headers afterwards neither changes nor invalidates an iterator
// already handed out.
HRESULT iterate(HeaderList headers, ICoreWebView2HttpHeadersCollectionIterator** out) {
  return hand_out(make<HeaderIterator>(std::move(headers)), out);
}

// Standard base64 with padding, used for response bodies, which may hold any bytes. Three bytes
// become four characters, so "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==". Empty
// input gives an empty string.
std::string base64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size and not as i < size - 2, because the unsigned subtraction would wrap
  // round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to unsigned char matter: where char is signed, a byte such as 0xFF would widen to
    // a negative number and set bits outside its own eight.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left here. They fill the top of the 24-bit group and the rest stays zero:
  // for "M", v is 0x4D0000, whose first two six-bit parts are 19 and 16, giving "TQ", and two '='
  // complete the group.
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    // With two bytes left the third character carries the last four bits of the second byte; with
    // one byte left it is padding.
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// Releases this deferral's hold on the outcome, which may run the finish callback before this call
// returns. A second call is recorded with again set, fails with ERROR_INVALID_STATE and leaves the
// count alone, so one deferral cannot use up the hold of another.
HRESULT Deferral::Complete() {
  Record("call", "ICoreWebView2Deferral.Complete").flag("again", completed_);
  if (completed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // Set before complete(), because the finish callback can run inside it; a nested Complete() on
  // the same deferral is then refused.
  completed_ = true;
  outcome_->complete();
  return S_OK;
}

// Each call makes a new Deferral and adds one to the shared count, so the finish waits for as many
// Complete() calls as there were deferrals. `outcome` must not be null.
HRESULT make_deferral(const std::shared_ptr<Outcome>& outcome, ICoreWebView2Deferral** out) {
  // hand_out checks `out` too, but only after defer() would have counted. Without this earlier
  // check a failed call would leave a hold that no deferral exists to release.
  if (out == nullptr) return E_POINTER;
  outcome->defer();
  return hand_out(make<Deferral>(outcome), out);
}

// Reads the current header without moving; MoveNext does that. Past the last header, or on an
// empty list, it fails with ERROR_INVALID_INDEX and leaves both outputs untouched.
HRESULT HeaderIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
  if (name == nullptr || value == nullptr) return E_POINTER;
  if (at_ >= headers_.size()) return HRESULT_FROM_WIN32(ERROR_INVALID_INDEX);
  co_string(headers_[at_].first, name);
  return co_string(headers_[at_].second, value);
}
HRESULT HeaderIterator::get_HasCurrentHeader(BOOL* has_current) {
  return put_flag(has_current, at_ < headers_.size());
}
// Steps forward and tells whether a header is there. With two headers the first call moves to
// index 1 and gives TRUE, the second moves to 2 and gives FALSE, and further calls stay at 2.
HRESULT HeaderIterator::MoveNext(BOOL* has_next) {
  if (at_ < headers_.size()) ++at_;
  return put_flag(has_next, at_ < headers_.size());
}

// The call is recorded before the lookup, so a question about a missing header shows up as well.
// The same holds for the other request header methods.
HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  Record("call", "ICoreWebView2HttpRequestHeaders.GetHeader").text("header", name);
  return get_header(headers_, name, value);
}
HRESULT RequestHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** out) {
  Record("call", "ICoreWebView2HttpRequestHeaders.GetHeaders").text("header", name);
  return iterate(matching(headers_, name), out);
}
HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* contains) {
  Record("call", "ICoreWebView2HttpRequestHeaders.Contains").text("header", name);
  return put_flag(contains, !matching(headers_, name).empty());
}
// Replaces rather than adds: headers with this name, in any case, are removed and the new one goes
// to the end. From A:1, B:2, a:3, setting A to 9 leaves B:2, A:9.
HRESULT RequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
  Record("call", "ICoreWebView2HttpRequestHeaders.SetHeader")
      .text("header", name)
      .text("value", value);
  // Checked before the erase, so a refused call leaves the list as it was; a null name or value
  // must not reach the string constructors below.
  if (name == nullptr || value == nullptr) return E_INVALIDARG;
  std::erase_if(headers_, [&](const auto& h) { return same_name(h.first, name); });
  headers_.emplace_back(name, value);
  return S_OK;
}
// Removes each header with the name, whatever its case. Removing a name that is not there still
// succeeds.
HRESULT RequestHeaders::RemoveHeader(LPCWSTR name) {
  Record("call", "ICoreWebView2HttpRequestHeaders.RemoveHeader").text("header", name);
  if (name == nullptr) return E_INVALIDARG;
  std::erase_if(headers_, [&](const auto& h) { return same_name(h.first, name); });
  return S_OK;
}
HRESULT RequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) {
  Record("call", "ICoreWebView2HttpRequestHeaders.GetIterator");
  return iterate(headers_, out);
}

// Adds at the end and keeps headers that already have the name, unlike RequestHeaders::SetHeader.
// Repeated names such as Set-Cookie therefore stay separate entries, and GetHeader returns the
// earliest of them.
HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  Record("call", "ICoreWebView2HttpResponseHeaders.AppendHeader")
      .text("header", name)
      .text("value", value);
  if (name == nullptr || value == nullptr) return E_INVALIDARG;
  headers_.emplace_back(name, value);
  return S_OK;
}
// The reading methods of response headers make no record, unlike those of RequestHeaders;
// AppendHeader does.
HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* contains) {
  return put_flag(contains, !matching(headers_, name).empty());
}
HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  return get_header(headers_, name, value);
}
HRESULT ResponseHeaders::GetHeaders(LPCWSTR name,
                                    ICoreWebView2HttpHeadersCollectionIterator** out) {
  return iterate(matching(headers_, name), out);
}
HRESULT ResponseHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) {
  return iterate(headers_, out);
}

// Splits the text into lines and each line at its first colon, so "Time: 10:30" gives the name
// "Time" and the value "10:30". Lines without a colon, blank ones included, are skipped. Leading
// spaces of a value are dropped; trailing spaces and the name are kept as written.
HeaderList parse_header_lines(std::wstring_view text) {
  HeaderList headers;
  while (!text.empty()) {
    const auto end = text.find(L'\n');
    // At the last line `end` is npos, and substr(0, npos) takes everything that is left, so the
    // text needs no final line break.
    std::wstring_view line = text.substr(0, end);
    // The rest is stored before the line is examined, so the `continue` below still moves on to
    // the next line.
    text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    const auto colon = line.find(L':');
    if (colon == std::wstring_view::npos) continue;
    std::wstring_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == L' ') value.remove_prefix(1);
    // The views point into the caller's text; the entries own copies and outlive it.
    headers.emplace_back(std::wstring(line.substr(0, colon)), std::wstring(value));
  }
  return headers;
}

// Parses the header text once, into a ResponseHeaders object that lives as long as the response.
// get_Headers hands out that same object, so headers appended through it later appear in
// describe().
Response::Response(ComPtr<IStream> content, int status, std::wstring reason,
                   std::wstring_view headers)
    : content_(std::move(content)),
      status_(status),
      reason_(std::move(reason)),
      headers_(make<ResponseHeaders>(parse_header_lines(headers))) {}
HRESULT Response::get_Content(IStream** content) {
  return hand_out(content_, content);
}
// The ComPtr takes its own reference and drops the one to the previous stream. A null stream
// removes the body, which describe() reports as has_body false.
HRESULT Response::put_Content(IStream* content) {
  Record("call", "ICoreWebView2WebResourceResponse.put_Content");
  content_ = content;
  return S_OK;
}
HRESULT Response::get_Headers(ICoreWebView2HttpResponseHeaders** headers) {
  return hand_out(headers_, headers);
}
HRESULT Response::get_StatusCode(int* status) {
  return put_value(status, status_);
}
HRESULT Response::put_StatusCode(int status) {
  Record("call", "ICoreWebView2WebResourceResponse.put_StatusCode").number("status", status);
  status_ = status;
  return S_OK;
}
HRESULT Response::get_ReasonPhrase(LPWSTR* reason) {
  return co_string(reason_, reason);
}
// A null reason is stored as an empty string, because a std::wstring must not be built from a null
// pointer.
HRESULT Response::put_ReasonPhrase(LPCWSTR reason) {
  Record("call", "ICoreWebView2WebResourceResponse.put_ReasonPhrase").text("reason", reason);
  reason_ = reason == nullptr ? L"" : reason;
  return S_OK;
}

// Adds the response's current state to a record that the caller has begun. Reading the body moves
// the position of the shared stream and leaves it at the end.
void Response::describe(Record& record) {
  record.number("status", status_).text("reason", reason_);
  std::string headers;
  for (const auto& [name, value] : headers_->list()) {
    headers += to_utf8(name) + ": " + to_utf8(value) + "\n";
  }
  record.utf8("headers", headers);
  std::string body;
  if (content_) {
    // The stream may have been read or written before, by the program or by an earlier describe();
    // reading must start at its first byte to give the whole body.
    content_->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    char buffer[4096];
    ULONG read = 0;
    // Both tests are needed: at the end a stream may report success with zero bytes read, and a
    // failing read must stop the loop as well. What was read before a failure is kept.
    while (SUCCEEDED(content_->Read(buffer, sizeof buffer, &read)) && read > 0) {
      body.append(buffer, read);
    }
  }
  // has_body tells a missing stream from an empty one, since both have body_length 0. The length
  // counts raw bytes, not base64 characters.
  record.flag("has_body", content_ != nullptr)
      .number("body_length", static_cast<long long>(body.size()))
      .utf8("body_base64", base64(body));
}

// The headers go into one RequestHeaders object, which get_Headers shares with its callers, so a
// SetHeader made there is seen by later readers of this request.
Request::Request(std::wstring uri, std::wstring method, HeaderList headers)
    : uri_(std::move(uri)),
      method_(std::move(method)),
      headers_(make<RequestHeaders>(std::move(headers))) {}
HRESULT Request::get_Uri(LPWSTR* uri) {
  return co_string(uri_, uri);
}
// Attempts to change the request are recorded and then refused with E_NOTIMPL; the stored value
// stays. put_Method and put_Content act the same way.
HRESULT Request::put_Uri(LPCWSTR uri) {
  Record("call", "ICoreWebView2WebResourceRequest.put_Uri").text("uri", uri);
  return E_NOTIMPL;
}
HRESULT Request::get_Method(LPWSTR* method) {
  return co_string(method_, method);
}
HRESULT Request::put_Method(LPCWSTR method) {
  Record("call", "ICoreWebView2WebResourceRequest.put_Method").text("method", method);
  return E_NOTIMPL;
}
// This request has no body: the call succeeds and gives a null stream, so callers must test the
// pointer and not just the result.
HRESULT Request::get_Content(IStream** content) {
  if (content == nullptr) return E_POINTER;
  *content = nullptr;
  return S_OK;
}
HRESULT Request::put_Content(IStream*) {
  Record("call", "ICoreWebView2WebResourceRequest.put_Content");
  return E_NOTIMPL;
}
HRESULT Request::get_Headers(ICoreWebView2HttpRequestHeaders** headers) {
  return hand_out(headers_, headers);
}

HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
  return put_flag(value, user_initiated_);
}
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) {
  return put_flag(value, redirected_);
}
// Builds a new, empty header object on each call. Whatever a handler sets on it stays on that
// object and is not seen by the next call or by these arguments.
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** out) {
  return hand_out(make<RequestHeaders>(HeaderList{}), out);
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* cancel) {
  return put_flag(cancel, cancel_);
}
// Any nonzero BOOL counts as TRUE. The last call wins, so a later FALSE takes back an earlier
// cancel; cancelled() gives the value left standing.
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
  Record("call", "ICoreWebView2NavigationStartingEventArgs.put_Cancel")
      .text("uri", uri_)
      .flag("cancel", cancel != FALSE);
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* id) {
  return put_value(id, id_);
}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* value) {
  return put_flag(value, success_);
}
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
  return put_value(value, status_);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* value) {
  return put_value(value, id_);
}

// Reports a normal page for each navigation, whatever its outcome was.
HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* value) {
  return put_flag(value, false);
}
HRESULT ContentLoadingArgs::get_NavigationId(UINT64* value) {
  return put_value(value, id_);
}

// Keeps a reference to the window the handler supplies. Null clears an earlier one, and
// has_new_window() is then false again.
HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2* window) {
  Record("call", "ICoreWebView2NewWindowRequestedEventArgs.put_NewWindow")
      .flag("window", window != nullptr);
  new_window_ = window;
  return S_OK;
}
HRESULT NewWindowArgs::get_NewWindow(ICoreWebView2** window) {
  return hand_out(new_window_, window);
}
// Stores Handled independently of NewWindow; neither setter changes the other's field, so a reader
// has to look at both.
HRESULT NewWindowArgs::put_Handled(BOOL handled) {
  Record("call", "ICoreWebView2NewWindowRequestedEventArgs.put_Handled")
      .flag("handled", handled != FALSE);
  handled_ = handled != FALSE;
  return S_OK;
}
HRESULT NewWindowArgs::get_Handled(BOOL* handled) {
  return put_flag(handled, handled_);
}
HRESULT NewWindowArgs::get_IsUserInitiated(BOOL* value) {
  return put_flag(value, user_initiated_);
}
HRESULT NewWindowArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}

HRESULT WebMessageArgs::get_Source(LPWSTR* value) {
  return co_string(source_, value);
}
HRESULT WebMessageArgs::get_WebMessageAsJson(LPWSTR* value) {
  return co_string(json_, value);
}
// Works just for messages that were sent as a string. For another kind text_ is empty, and the
// caller gets E_INVALIDARG with its output already set to null. An empty string message still
// counts as a string and succeeds.
HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (!text_) return E_INVALIDARG;
  return co_string(*text_, value);
}

HRESULT ResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  return hand_out(request_, request);
}
// Gives null with S_OK until put_Response has supplied a response.
HRESULT ResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** response) {
  return hand_out(response_, response);
}
// Replaces any earlier answer, and null withdraws it. The record says just whether a response was
// given; its contents come from Response::describe.
HRESULT ResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  Record("call", "ICoreWebView2WebResourceRequestedEventArgs.put_Response")
      .flag("response", response != nullptr);
  response_ = response;
  return S_OK;
}
HRESULT ResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}
HRESULT ResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* out) {
  return put_value(out, context_);
}

HRESULT ProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  return put_value(kind, kind_);
}

HRESULT PermissionArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) {
  return put_value(kind, kind_);
}
HRESULT PermissionArgs::get_IsUserInitiated(BOOL* value) {
  return put_flag(value, user_initiated_);
}
HRESULT PermissionArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* state) {
  return put_value(state, state_);
}
// Stores the value as given, without a range check. It can be changed by a later call, so the
// answer that counts is the one state() returns when it is read.
HRESULT PermissionArgs::put_State(COREWEBVIEW2_PERMISSION_STATE state) {
  Record("call", "ICoreWebView2PermissionRequestedEventArgs.put_State").number("state", state);
  state_ = state;
  return S_OK;
}
HRESULT PermissionArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}
HRESULT PermissionArgs::get_Handled(BOOL* handled) {
  return put_flag(handled, handled_);
}
HRESULT PermissionArgs::put_Handled(BOOL handled) {
  Record("call", "ICoreWebView2PermissionRequestedEventArgs2.put_Handled")
      .flag("handled", handled != FALSE);
  handled_ = handled != FALSE;
  return S_OK;
}

// Gives TRUE until put_SavesInProfile(FALSE) has been called.
HRESULT PermissionArgs::get_SavesInProfile(BOOL* saves) {
  return put_flag(saves, saves_in_profile_);
}
HRESULT PermissionArgs::put_SavesInProfile(BOOL saves) {
  Record("call", "ICoreWebView2PermissionRequestedEventArgs3.put_SavesInProfile")
      .flag("saves", saves != FALSE);
  saves_in_profile_ = saves != FALSE;
  return S_OK;
}

HRESULT DownloadOperation::get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) {
  if (state == nullptr) return E_POINTER;
  *state = state_;
  return S_OK;
}
// Succeeds on a download that has already ended, but changes nothing then. The in_progress flag is
// recorded before end() runs, because end() changes the state it is taken from.
HRESULT DownloadOperation::Cancel() {
  Record("call", "ICoreWebView2DownloadOperation.Cancel")
      .text("uri", uri_)
      .flag("in_progress", state_ == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS);
  end(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED);
  return S_OK;
}
// The first end wins. After Cancel() has set INTERRUPTED, a later end(COMPLETED) finds the
// download no longer in progress and leaves INTERRUPTED in place.
void DownloadOperation::end(COREWEBVIEW2_DOWNLOAD_STATE state) {
  if (state_ == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) state_ = state;
}

// The URI moves into the operation, the one place it is kept; a handler reads it through
// get_DownloadOperation.
DownloadStartingArgs::DownloadStartingArgs(std::wstring uri, std::shared_ptr<Outcome> outcome)
    : operation_(make<DownloadOperation>(std::move(uri))), outcome_(std::move(outcome)) {}
HRESULT DownloadStartingArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** out) {
  return hand_out(operation_, out);
}
HRESULT DownloadStartingArgs::get_Cancel(BOOL* cancel) {
  return put_flag(cancel, cancel_);
}
// Sets the flag on the arguments and leaves the operation's state alone.
// DownloadOperation::Cancel() is the separate route that ends the operation itself.
HRESULT DownloadStartingArgs::put_Cancel(BOOL cancel) {
  Record("call", "ICoreWebView2DownloadStartingEventArgs.put_Cancel")
      .flag("cancel", cancel != FALSE);
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT DownloadStartingArgs::get_ResultFilePath(LPWSTR* path) {
  return co_string(result_path_, path);
}
// Null is stored as an empty path, which is also the value before any call, so describe() shows
// both alike.
HRESULT DownloadStartingArgs::put_ResultFilePath(LPCWSTR path) {
  Record("call", "ICoreWebView2DownloadStartingEventArgs.put_ResultFilePath").text("path", path);
  result_path_ = path == nullptr ? L"" : path;
  return S_OK;
}
HRESULT DownloadStartingArgs::get_Handled(BOOL* handled) {
  return put_flag(handled, handled_);
}
HRESULT DownloadStartingArgs::put_Handled(BOOL handled) {
  Record("call", "ICoreWebView2DownloadStartingEventArgs.put_Handled")
      .flag("handled", handled != FALSE);
  handled_ = handled != FALSE;
  return S_OK;
}
HRESULT DownloadStartingArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}
void DownloadStartingArgs::describe(Record& record) const {
  record.flag("cancel", cancel_).flag("handled", handled_).text("result_path", result_path_);
}

HRESULT AuthenticationResponse::get_UserName(LPWSTR* value) {
  return co_string(user_name_, value);
}
// Records that a name was set but not the name itself; put_Password does the same.
// AuthenticationArgs::describe later tells whether anything was given. Null is stored as empty.
HRESULT AuthenticationResponse::put_UserName(LPCWSTR value) {
  Record("call", "ICoreWebView2BasicAuthenticationResponse.put_UserName");
  user_name_ = value == nullptr ? L"" : value;
  return S_OK;
}
HRESULT AuthenticationResponse::get_Password(LPWSTR* value) {
  return co_string(password_, value);
}
HRESULT AuthenticationResponse::put_Password(LPCWSTR value) {
  Record("call", "ICoreWebView2BasicAuthenticationResponse.put_Password");
  password_ = value == nullptr ? L"" : value;
  return S_OK;
}

HRESULT ExternalUriArgs::get_IsUserInitiated(BOOL* value) {
  return put_flag(value, user_initiated_);
}
HRESULT ExternalUriArgs::get_Cancel(BOOL* value) {
  return put_flag(value, cancel_);
}
HRESULT ExternalUriArgs::put_Cancel(BOOL value) {
  Record("call", "ICoreWebView2LaunchingExternalUriSchemeEventArgs.put_Cancel")
      .flag("cancel", value != FALSE);
  cancel_ = value != FALSE;
  return S_OK;
}
HRESULT ExternalUriArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}

// The response object is made at once and never replaced. The handler fills in that same object,
// and describe() reads the credentials from it.
AuthenticationArgs::AuthenticationArgs(std::wstring uri, std::wstring challenge,
                                       std::shared_ptr<Outcome> outcome)
    : uri_(std::move(uri)),
      challenge_(std::move(challenge)),
      response_(make<AuthenticationResponse>()),
      outcome_(std::move(outcome)) {}
HRESULT AuthenticationArgs::get_Challenge(LPWSTR* value) {
  return co_string(challenge_, value);
}
HRESULT AuthenticationArgs::get_Response(ICoreWebView2BasicAuthenticationResponse** out) {
  return hand_out(response_, out);
}
HRESULT AuthenticationArgs::get_Cancel(BOOL* cancel) {
  return put_flag(cancel, cancel_);
}
HRESULT AuthenticationArgs::put_Cancel(BOOL cancel) {
  Record("call", "ICoreWebView2BasicAuthenticationRequestedEventArgs.put_Cancel")
      .flag("cancel", cancel != FALSE);
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT AuthenticationArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}
// Writes the decision but not the credentials. credentials_given is true when either the name or
// the password is non-empty, whatever the cancel flag says.
void AuthenticationArgs::describe(Record& record) const {
  record.flag("cancel", cancel_)
      .flag("credentials_given", !response_->user_name_.empty() || !response_->password_.empty());
}

HRESULT ScriptDialogArgs::get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) {
  return put_value(kind, kind_);
}
// Counts while the outcome is still open. Once the finish has begun, the call is recorded with
// late set, still returns S_OK and leaves accepted_ as it was.
HRESULT ScriptDialogArgs::Accept() {
  const bool late = outcome_->finished();
  Record("call", "ICoreWebView2ScriptDialogOpeningEventArgs.Accept").flag("late", late);
  if (!late) accepted_ = true;
  return S_OK;
}
// Follows the same rule as Accept(): late text is recorded but not stored. Setting text does not
// accept the dialog, so a prompt returns null unless Accept() is called too. Null becomes an empty
// text.
HRESULT ScriptDialogArgs::put_ResultText(LPCWSTR value) {
  const bool late = outcome_->finished();
  Record("call", "ICoreWebView2ScriptDialogOpeningEventArgs.put_ResultText")
      .text("text", value)
      .flag("late", late);
  if (!late) result_text_ = value == nullptr ? L"" : value;
  return S_OK;
}
HRESULT ScriptDialogArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}
// Works out what the page's call returns from accepted_ and result_text_. It should run when the
// outcome finishes, since before that a handler may still change both.
void ScriptDialogArgs::describe(Record& record) const {
  record.number("dialog_kind", kind_)
      .text("uri", uri_)
      .text("message", message_)
      .flag("accepted", accepted_);
  switch (kind_) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
    // The question on leaving a page is a yes or no like confirm, so both report the accepted
    // flag.
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
      record.flag("returns", accepted_);
      break;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
      // An accepted prompt returns the result text alone. The default text is not used in its
      // place: after Accept() without put_ResultText the page gets an empty string, not null and
      // not the default.
      record.text("returns", accepted_ ? result_text_.c_str() : nullptr);
      break;
    default:
      // The cast gives the null the type of a wide string pointer, the same type the conditional
      // in the prompt case yields.
      record.text("returns", static_cast<const wchar_t*>(nullptr));
      break;
  }
}

}  // namespace fake_webview2

// --- The page's context menu -----------------------------------------------------------

namespace fake_webview2 {

// Defined here and not in the class, because ContextMenuItem is just a forward declaration there,
// and destroying the vector of ComPtr needs the complete type to release its items.
ContextMenuItems::ContextMenuItems() = default;
ContextMenuItems::~ContextMenuItems() = default;

HRESULT ContextMenuItems::get_Count(UINT32* value) {
  return put_value(value, static_cast<UINT32>(items_.size()));
}
// A bad pointer is reported before a bad index. Valid indexes run from 0 to the count minus one;
// on any other the output is not written.
HRESULT ContextMenuItems::GetValueAtIndex(UINT32 index, ICoreWebView2ContextMenuItem** value) {
  if (value == nullptr) return E_POINTER;
  if (index >= items_.size()) return E_INVALIDARG;
  return hand_out(items_[index], value);
}
// Later items move down by one, so a caller removing several should go from the highest index to
// the lowest. Removing index 1 twice from A, B, C, D takes B and then C.
HRESULT ContextMenuItems::RemoveValueAtIndex(UINT32 index) {
  if (index >= items_.size()) return E_INVALIDARG;
  items_.erase(items_.begin() + index);
  return S_OK;
}
HRESULT ContextMenuItems::InsertValueAtIndex(UINT32 index, ICoreWebView2ContextMenuItem* value) {
  // The cast succeeds for objects of the fake's own class and gives null for a null pointer or
  // another implementation of the interface. Both are refused below, since find() and describe()
  // need members that the COM interface lacks.
  auto* item = dynamic_cast<ContextMenuItem*>(value);
  Record("call", "ICoreWebView2ContextMenuItemCollection.InsertValueAtIndex")
      .number("index", index)
      .flag("engine_item", item != nullptr);
  // An index equal to the count is allowed and appends; with three items, 3 adds at the end and 4
  // is refused.
  if (item == nullptr || index > items_.size()) return E_INVALIDARG;
  items_.insert(items_.begin() + index, ComPtr<ContextMenuItem>(item));
  return S_OK;
}
void ContextMenuItems::add(ComPtr<ContextMenuItem> item) {
  items_.push_back(std::move(item));
}
// Searches depth first, in menu order, and returns the first exact, case-sensitive match. The
// pointer is borrowed: it stays valid as long as something still holds the item.
ContextMenuItem* ContextMenuItems::find(std::wstring_view label) const {
  for (const auto& item : items_) {
    // Skips the item together with its submenu, so an enabled item below a disabled one is not
    // found, just as a user could not reach it.
    if (!item->enabled()) continue;
    if (item->label() == label) return item.Get();
    if (auto* inner = item->children().find(label)) return inner;
  }
  return nullptr;
}
void ContextMenuItems::describe(int depth) const {
  for (const auto& item : items_) item->describe(depth);
}

// Each item gets a children collection, even one that is no submenu, so children(), find() and
// describe() can use it without a null check. The recursion ends at an empty collection.
ContextMenuItem::ContextMenuItem(std::wstring item_name, std::wstring label,
                                 COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind, INT32 command_id,
                                 bool custom)
    : name_(std::move(item_name)),
      label_(std::move(label)),
      kind_(kind),
      command_id_(command_id),
      custom_(custom),
      children_(make<ContextMenuItems>()) {}

HRESULT ContextMenuItem::get_CommandId(INT32* value) {
  return put_value(value, command_id_);
}
HRESULT ContextMenuItem::get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) {
  return put_value(value, kind_);
}
HRESULT ContextMenuItem::put_IsEnabled(BOOL value) {
  enabled_ = value != FALSE;
  return S_OK;
}
HRESULT ContextMenuItem::get_IsEnabled(BOOL* value) {
  return put_flag(value, enabled_);
}
HRESULT ContextMenuItem::put_IsChecked(BOOL value) {
  checked_ = value != FALSE;
  return S_OK;
}
HRESULT ContextMenuItem::get_IsChecked(BOOL* value) {
  return put_flag(value, checked_);
}
HRESULT ContextMenuItem::get_Children(ICoreWebView2ContextMenuItemCollection** value) {
  return hand_out(children_, value);
}
HRESULT ContextMenuItem::add_CustomItemSelected(ICoreWebView2CustomItemSelectedEventHandler* h,
                                                EventRegistrationToken* token) {
  Record("call", "ICoreWebView2ContextMenuItem.add_CustomItemSelected").text("label", label_);
  return selected_.add(h, token);
}
HRESULT ContextMenuItem::remove_CustomItemSelected(EventRegistrationToken token) {
  Record("call", "ICoreWebView2ContextMenuItem.remove_CustomItemSelected").text("label", label_);
  return selected_.remove(token);
}
// For an engine item the choice is recorded and no handler is called. For a custom item the
// registered handlers are invoked first and the event is recorded after that, with a flag that
// tells whether anyone was listening.
void ContextMenuItem::choose() {
  if (!custom_) {
    Record("event", "engine.ContextMenuCommand").text("item_name", name_).text("label", label_);
    return;
  }
  // Read before the handlers are invoked, because a handler may remove its own registration and
  // leave the list empty.
  const bool heard = !selected_.empty();
  // The sender is the item; the event has no arguments.
  selected_.invoke([&](auto* handler) { handler->Invoke(this, nullptr); }, L"CustomItemSelected");
  Record("event", "ICoreWebView2ContextMenuItem.CustomItemSelected")
      .text("label", label_)
      .flag("heard", heard);
}
// Records the item before its children, with the children one level deeper: an item at depth 0 is
// followed by its submenu's items at depth 1. Disabled items are included, unlike in find().
void ContextMenuItem::describe(int depth) const {
  Record("event", "engine.ContextMenuItem")
      .number("depth", depth)
      .text("item_name", name_)
      .text("label", label_)
      .number("item_kind", kind_)
      .flag("custom", custom_)
      .flag("enabled", enabled_);
  children_->describe(depth + 1);
}

HRESULT ContextMenuTarget::get_Kind(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND* value) {
  return put_value(value, kind_);
}
HRESULT ContextMenuTarget::get_IsEditable(BOOL* value) {
  return put_flag(value, false);
}
HRESULT ContextMenuTarget::get_IsRequestedForMainFrame(BOOL* value) {
  return put_flag(value, true);
}
HRESULT ContextMenuTarget::get_HasLinkUri(BOOL* value) {
  return put_flag(value, link_.has_value());
}
// Tied to the link itself: this target has link text exactly when it has a link.
HRESULT ContextMenuTarget::get_HasLinkText(BOOL* value) {
  return put_flag(value, link_.has_value());
}
HRESULT ContextMenuTarget::get_HasSourceUri(BOOL* value) {
  return put_flag(value, source_.has_value());
}
HRESULT ContextMenuTarget::get_HasSelection(BOOL* value) {
  return put_flag(value, false);
}

HRESULT ContextMenuArgs::get_MenuItems(ICoreWebView2ContextMenuItemCollection** value) {
  return hand_out(items_, value);
}
HRESULT ContextMenuArgs::get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** value) {
  return hand_out(target_, value);
}
// The position is fixed at (40, 60), so handlers that place a menu by it get the same point each
// time.
HRESULT ContextMenuArgs::get_Location(POINT* value) {
  return put_value(value, POINT{40, 60});
}
// Stores the id without checking that an item with it exists, and makes no record; selected()
// passes it on as it is.
HRESULT ContextMenuArgs::put_SelectedCommandId(INT32 value) {
  selected_ = value;
  return S_OK;
}
HRESULT ContextMenuArgs::get_SelectedCommandId(INT32* value) {
  return put_value(value, selected_);
}
HRESULT ContextMenuArgs::put_Handled(BOOL value) {
  handled_ = value != FALSE;
  return S_OK;
}
HRESULT ContextMenuArgs::get_Handled(BOOL* value) {
  return put_flag(value, handled_);
}
HRESULT ContextMenuArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return make_deferral(outcome_, deferral);
}

HRESULT SourceChangedArgs::get_IsNewDocument(BOOL* value) {
  return put_flag(value, new_document_);
}

HRESULT AcceleratorKeyArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) {
  return put_value(kind, kind_);
}
HRESULT AcceleratorKeyArgs::get_VirtualKey(UINT* key) {
  return put_value(key, key_);
}
// Repeat count 1; bit 31 set for a key released, bit 30 for a key that was down.
HRESULT AcceleratorKeyArgs::get_KeyEventLParam(INT* lparam) {
  // A system key released counts as a release too, so both kinds of key-up get bits 30 and 31.
  const bool up = kind_ == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP ||
                  kind_ == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
  // For a key-up, 0xC0000001 is bit 31, bit 30 and a repeat count of 1, which as a signed INT is
  // -1073741823. A key-down gives 1; its bit 30 is clear, so it reads as a first press and not as
  // an automatic repeat. The scan code bits stay zero in both.
  return put_value(lparam, static_cast<INT>(up ? 0xC0000001u : 1u));
}
HRESULT AcceleratorKeyArgs::get_Handled(BOOL* handled) {
  return put_flag(handled, handled_);
}
HRESULT AcceleratorKeyArgs::put_Handled(BOOL handled) {
  Record("call", "ICoreWebView2AcceleratorKeyPressedEventArgs.put_Handled")
      .flag("handled", handled != FALSE);
  handled_ = handled != FALSE;
  return S_OK;
}

}  // namespace fake_webview2
