// Choosing where a download is saved without touching any existing file.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace shell::core {

// `folder` / the suggested file name, made safe (its last path component only; "download"
// when nothing usable is left) and unique: "factura.pdf", then "factura (1).pdf",
// "factura (2).pdf", ... until `exists` says no.
[[nodiscard]] std::filesystem::path unique_download_path(
    const std::filesystem::path& folder, std::string_view suggested,
    const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace shell::core
