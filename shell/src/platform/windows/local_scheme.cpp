/*
 * Answers the web view's requests for the local scheme out of the asset table. serve_local_origin
 * registers the request handler, then the address filter that makes the engine raise the event,
 * and returns an observer for navigation verdicts. Handler and observer share one State: the
 * observer records the address of a top-level navigation that was let through, and the handler
 * uses it up when the matching document request arrives. The verdict therefore has to be delivered
 * before that request. Other requests are judged by their headers.
 */
#include "local_scheme.hpp"

#include <shlwapi.h>

#include <memory>
#include <optional>

#include "assets/asset_server.hpp"
#include "backend.hpp"
#include "com.hpp"
#include "shell/permissions.hpp"
#include "text.hpp"
#include "url/url.hpp"
#include "window.hpp"

namespace shell::platform::win32 {
namespace {

// Held jointly by the request handler and the observer, so it lives as long as either. The asset
// table is only borrowed and must outlive both; a null table makes permitted requests end in 404.
struct State {
  const Assets* assets;
  ComPtr<wv2::ICoreWebView2Environment> environment;
  std::wstring approved_navigation;  // the local top-level navigation the hook let through
};

bool on_local_origin(std::wstring_view address) {
  const auto parsed = url::parse(to_utf8(address));
  return parsed && is_local_origin(*parsed);
}

// A null header set, an absent header and a failed read all give an empty string, so callers treat
// them alike.
std::wstring header(wv2::ICoreWebView2HttpRequestHeaders* headers, const wchar_t* name) {
  if (headers == nullptr) return {};
  BOOL present = FALSE;
  if (FAILED(headers->Contains(name, &present)) || !present) return {};
  CoTaskString value;
  if (FAILED(headers->GetHeader(name, value.put()))) return {};
  return std::wstring(value.view());
}

// Whether the request comes from a document of the local origin, by the headers the engine
// sets: Origin when the request has one, else Referer. Neither says nothing: refused.
bool sent_by_local_origin(wv2::ICoreWebView2WebResourceRequest* request) {
  ComPtr<wv2::ICoreWebView2HttpRequestHeaders> headers;
  if (FAILED(request->get_Headers(headers.put()))) return false;
  // A non-empty Origin settles the matter alone: if it names another origin, a local Referer does
  // not rescue the request.
  if (const auto origin = header(headers.get(), L"Origin"); !origin.empty()) {
    return on_local_origin(origin);
  }
  const auto referer = header(headers.get(), L"Referer");
  return !referer.empty() && on_local_origin(referer);
}

assets::Response forbidden() {
  static constexpr std::string_view kText = "forbidden";
  return assets::Response{403, "Forbidden", "text/plain",
                          std::vector<std::uint8_t>(kText.begin(), kText.end())};
}

assets::Response answer(State& state, wv2::ICoreWebView2WebResourceRequest* request,
                        const std::wstring& address, const url::Url& target,
                        wv2::COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  // The approval covers one document request for exactly the recorded address. It is cleared on
  // use, so a second request for the same address has to pass the header test.
  const bool approved = context == wv2::COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT &&
                        !state.approved_navigation.empty() && address == state.approved_navigation;
  if (approved) state.approved_navigation.clear();
  // Permission is settled before the asset lookup, so a refused asker gets 403 whether or not the
  // path names an asset.
  if (!approved && !sent_by_local_origin(request)) return forbidden();
  if (target.host() != kLocalOriginHost || state.assets == nullptr) return assets::not_found();
  return assets::serve(*state.assets, target.path());
}

HRESULT respond(State& state, wv2::ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<wv2::ICoreWebView2WebResourceRequest> request;
  if (args == nullptr || FAILED(args->get_Request(request.put())) || !request) return S_OK;
  const std::wstring address =
      read_string(request.get(), &wv2::ICoreWebView2WebResourceRequest::get_Uri);
  const auto target = url::parse(to_utf8(address));
  // Returning without setting a response leaves the request to the engine.
  if (!target || target->scheme() != kLocalOriginScheme) return S_OK;  // not ours
  // If the context cannot be read it stays ALL, which never equals DOCUMENT, so the recorded
  // approval cannot apply and the headers decide.
  wv2::COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = wv2::COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL;
  args->get_ResourceContext(&context);

  const auto response = answer(state, request.get(), address, *target, context);
  // SHCreateMemStream copies the bytes, so the stream does not depend on the local response. It
  // comes back with one reference, which adopt takes over without adding another.
  ComPtr<IStream> body = ComPtr<IStream>::adopt(
      SHCreateMemStream(response.body.data(), static_cast<UINT>(response.body.size())));
  if (!body) return E_OUTOFMEMORY;
  const std::wstring headers = L"Content-Type: " + to_utf16(response.content_type);
  ComPtr<wv2::ICoreWebView2WebResourceResponse> reply;
  const HRESULT made = state.environment->CreateWebResourceResponse(
      body.get(), response.status, to_utf16(response.reason).c_str(), headers.c_str(), reply.put());
  if (FAILED(made)) return made;
  return args->put_Response(reply.get());
}

}  // namespace

Result<NavigationObserver> serve_local_origin(wv2::ICoreWebView2* view,
                                              wv2::ICoreWebView2Environment* environment,
                                              TopLevelWindow& window, EventRegistrations& events) {
  auto state =
      std::make_shared<State>(State{window.backend().context().assets.get(),
                                    ComPtr<wv2::ICoreWebView2Environment>::retain(environment),
                                    {}});
  events.add(
      view, &wv2::ICoreWebView2::add_WebResourceRequested,
      &wv2::ICoreWebView2::remove_WebResourceRequested,
      make_handler<wv2::ICoreWebView2WebResourceRequestedEventHandler>(
          [state](wv2::ICoreWebView2*, wv2::ICoreWebView2WebResourceRequestedEventArgs* args) {
            return respond(*state, args);
          }));

  // Every request on the scheme, from every frame and worker where the runtime can say so;
  // older runtimes report the main frame's and same-origin frames' requests only, and a
  // request nobody answers fails.
  const std::wstring filter = to_utf16(std::string(kLocalOriginScheme) + "://*");
  // Starting from a failure code lets a missing interface and a failed call on the newer one lead
  // to the same fallback below.
  HRESULT added = E_NOINTERFACE;
  if (auto newer = ComPtr<wv2::ICoreWebView2>::retain(view).query<wv2::ICoreWebView2_22>()) {
    added = newer->AddWebResourceRequestedFilterWithRequestSourceKinds(
        filter.c_str(), wv2::COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        wv2::COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  }
  if (FAILED(added)) {
    added = view->AddWebResourceRequestedFilter(filter.c_str(),
                                                wv2::COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  }
  if (FAILED(added)) return fail("cannot serve the local origin: " + describe_hresult(added));
  // Only the latest top-level navigation let through counts; a refused one approves nothing.
  return NavigationObserver([state](const NavigationVerdict& verdict) {
    // Each verdict overwrites the last approval. After a local page is allowed, a navigation to
    // another site, allowed or not, empties the field, so an unused approval does not linger.
    state->approved_navigation =
        verdict.allowed && on_local_origin(verdict.target) ? verdict.target : std::wstring();
  });
}

}  // namespace shell::platform::win32
