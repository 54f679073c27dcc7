// The system reads behind the runtime search (runtime_choice.hpp): the registry, the known
// folders the runtime installs into, the engine DLL's version record and the file system.
// Shared by the program and the installer's runtime step, so both decide alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime_choice.hpp"

namespace shell::platform::win32 {

// The engine folder's name for this build.
constexpr std::wstring_view engine_architecture() {
#if defined(__aarch64__) || defined(_M_ARM64)
  return L"arm64";
#elif defined(__x86_64__) || defined(_M_X64)
  return L"x64";
#else
  return L"x86";
#endif
}

// This system's reads, with `fixed_folder` (absolute) for a fixed-version runtime.
[[nodiscard]] RuntimeSources system_runtime_sources(std::optional<std::wstring> fixed_folder);

}  // namespace shell::platform::win32
