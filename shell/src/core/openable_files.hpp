// Which saved files the download notice offers to open with their default application: only
// documents, pictures, text and archives, whose applications show a file rather than run it.
// Every other file (programs, scripts, launchers, disk images, packages, bundles, and anything
// whose type cannot be told) is only shown in its folder.
#pragma once

#include <string_view>

namespace shell::core {

// Whether the name's extension (after its last dot, in any case) is one of an allowed type's.
// Where the desktop picks the application by the extension alone (Windows), this is the whole
// decision.
[[nodiscard]] bool is_openable_name(std::string_view file_name) noexcept;

// Where the desktop picks the application by the content type it finds from the name and the
// content (Linux): that type (a MIME type, without parameters) is an allowed one, and the
// name's extension is one of that type's own.
[[nodiscard]] bool is_openable_file(std::string_view file_name,
                                    std::string_view content_type) noexcept;

}  // namespace shell::core
