// Choosing the file name a download is saved under, so that it can never leave the Downloads
// folder nor name a device, a drive or a stream, on either system's rules.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "shell/error.hpp"

namespace shell::core {

enum class FileNameRules {
  Posix,    // '/' separates components; NUL is the only other byte a name cannot hold
  Windows,  // also '\\', drive and stream colons, <>"|?*, control characters, device names,
            // trailing dots and spaces
#ifdef _WIN32
  Native = Windows,
#else
  Native = Posix,
#endif
};

// The longest file name most file systems take: 255 bytes (Linux), 255 UTF-16 units (NTFS;
// a UTF-8 byte count is never smaller).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The longest extension kept as one, its dot included (".webmanifest" is 12); the text after
// the last dot of a longer one is part of the name.
inline constexpr std::size_t kMaxExtensionBytes = 16;

// The suggested name made into one file name that is safe under `rules`: its last path
// component only, without control characters (bidirectional ones, line and paragraph
// separators and zero-width characters included) or leading dots, characters the rules forbid
// replaced by '_', "download" when nothing usable is left; at most `max_bytes` long, shortened
// keeping its extension and whole UTF-8 characters. On Windows's rules the shortened name
// ends in no dot or space and a device name gets a '_' in front.
[[nodiscard]] std::string safe_download_name(std::string_view suggested, FileNameRules rules,
                                             std::size_t max_bytes = kMaxFileNameBytes);

// The n-th name to try for a safe name: the name itself for 0, then "factura (1).pdf",
// "factura (2).pdf", ...; never longer than `max_bytes`, shortened before the extension. A
// shortened name without an extension gets none: dots left in it become '_'.
[[nodiscard]] std::string numbered_download_name(std::string_view name, unsigned n,
                                                 std::size_t max_bytes = kMaxFileNameBytes);

// `folder` / the n-th name for `suggested`, as UTF-8; its parent is always `folder`.
[[nodiscard]] std::string download_path(std::string_view folder, std::string_view suggested,
                                        unsigned n, FileNameRules rules = FileNameRules::Native,
                                        std::size_t max_bytes = kMaxFileNameBytes);

}  // namespace shell::core

namespace shell::core {

// What happened when a backend tried to place a file under one name.
enum class PlaceOutcome {
  Placed,       // the file is there now
  NameTaken,    // a file of that name exists and was left alone
  NameTooLong,  // the folder's file system refused the name's length
  Failed,       // anything else: no other name will do better
};

// The file-name limit to plan with in a folder whose system reports `reported` bytes (zero or
// less when it cannot tell): never above kMaxFileNameBytes.
[[nodiscard]] std::size_t file_name_limit(long reported) noexcept;

// Tries `name`, then "name (1)", "name (2)", ... (each at most `max_bytes` long) with `place`
// until one is placed, and returns it. A name the file system finds too long makes every
// later name a quarter shorter, down to 32 bytes. Fails with `place`'s failure message (in
// `why`), or after 10000 taken names.
[[nodiscard]] Result<std::string> place_under_free_name(
    std::string_view name, std::size_t max_bytes,
    const std::function<PlaceOutcome(const std::string& candidate, std::string& why)>& place);

}  // namespace shell::core
