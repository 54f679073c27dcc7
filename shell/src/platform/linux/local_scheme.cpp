/*
 * Answers the page's requests for the local scheme from the application's own assets, with no
 * network involved. Registration gives WebKit a callback and the assets pointer; for each request
 * the callback has the address checked and looked up, then wraps the resulting body, status and
 * content type in a WebKit response. Addresses that cannot be served get a not-found response
 * through the same path.
 */
#include "platform/linux/local_scheme.hpp"

#include <gio/gio.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_server.hpp"
#include "platform/linux/gobject_ptr.hpp"

namespace shell::platform::gtk {
namespace {

struct GUriUnref {
  // No null check needed: unique_ptr does not call its deleter for a null pointer.
  void operator()(GUri* uri) const noexcept { g_uri_unref(uri); }
};
struct GBytesUnref {
  void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};

assets::Response answer(const Assets* assets, const char* address) {
  // Encoded, so that the path keeps its escapes for the asset server to decode once.
  const std::unique_ptr<GUri, GUriUnref> uri(g_uri_parse(address, G_URI_FLAGS_ENCODED, nullptr));
  if (!uri || assets == nullptr) return assets::not_found();
  const char* host = g_uri_get_host(uri.get());
  // Host names ignore case, so the comparison does too; an address without a host is not found.
  if (host == nullptr || g_ascii_strcasecmp(host, kLocalOriginHost) != 0)
    return assets::not_found();
  return assets::serve(*assets, g_uri_get_path(uri.get()));
}

// Hands the body to GLib without copying it: the vector lives until the stream is done.
GBytes* take_bytes(std::vector<std::uint8_t> body) {
  // On the heap, so that the bytes stay at the same address after this function returns. Ownership
  // passes to the GBytes, whose free function deletes the vector.
  auto owner = std::make_unique<std::vector<std::uint8_t>>(std::move(body));
  const auto* data = owner->data();
  const auto size = owner->size();
  return g_bytes_new_with_free_func(
      data, size, [](gpointer vector) { delete static_cast<std::vector<std::uint8_t>*>(vector); },
      owner.release());
}

void on_request(WebKitURISchemeRequest* request, gpointer user_data) noexcept {
  try {
    auto response =
        answer(static_cast<const Assets*>(user_data), webkit_uri_scheme_request_get_uri(request));
    // Read before the body is moved out below, while the vector still has its length.
    const auto size = static_cast<gint64>(response.body.size());
    // The stream takes its own reference to the bytes, so dropping this one on return leaves the
    // data alive while WebKit reads.
    const std::unique_ptr<GBytes, GBytesUnref> bytes(take_bytes(std::move(response.body)));
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto reply = adopt(webkit_uri_scheme_response_new(stream.get(), size));
    const std::string reason(response.reason);
    webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status),
                                          reason.c_str());
    const std::string content_type(response.content_type);
    webkit_uri_scheme_response_set_content_type(reply.get(), content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
  } catch (const std::bad_alloc&) {
    // The request still has to be finished, or the page would wait for it; the exception must not
    // reach the C caller either.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "out of memory");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
}

}  // namespace

void register_local_scheme(WebKitWebContext* context, const Assets* assets) {
  // The pointer is passed without a destroy callback, so `assets` must outlive the requests. The
  // cast only fits the gpointer parameter: on_request() makes it const again.
  webkit_web_context_register_uri_scheme(context, kLocalOriginScheme, &on_request,
                                         const_cast<Assets*>(assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kLocalOriginScheme);
  webkit_security_manager_register_uri_scheme_as_local(security, kLocalOriginScheme);
}

}  // namespace shell::platform::gtk
