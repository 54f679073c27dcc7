// Downloads: saved without a prompt in the user's Downloads folder under the suggested name,
// made unique so that an existing file is never replaced or removed.
#pragma once

#include <webkit/webkit.h>

namespace shell::platform::gtk {

void install_download_handling(WebKitNetworkSession* session);

}  // namespace shell::platform::gtk
