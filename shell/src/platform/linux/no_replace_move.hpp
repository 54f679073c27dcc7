// Moving a finished file into a folder of the user's without ever replacing what is there.
#pragma once

#include <filesystem>
#include <string>

#include "shell/error.hpp"

namespace shell::platform::gtk {

// Moves `file` into `folder` under the first free name of `name`, "name (1)", "name (2)", ...
// (shortened to the folder's file-name limit, keeping the extension). Each name is taken
// atomically: renameat2(RENAME_NOREPLACE), or link + unlink where the file system has no such
// rename, or a new file created with O_EXCL and copied into across file systems. Returns where
// the file now is.
Result<std::filesystem::path> move_without_replacing(const std::filesystem::path& file,
                                                     const std::filesystem::path& folder,
                                                     const std::string& name);

}  // namespace shell::platform::gtk
