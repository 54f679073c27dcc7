/*
 * Picks the engine DLL to load by walking candidate folders through the callbacks in
 * RuntimeSources and stopping at the first one that qualifies. Fixed and installed runtimes pass
 * the same version test, which works on four parsed numbers. A version turned down for its age is
 * kept as text in the failure result, from which describe() later builds the message.
 */
#include "runtime_choice.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace shell::platform::win32 {
namespace {

// The result is a view into the caller's text, so that text must outlive it. A path made only of
// separators becomes empty.
std::wstring_view trim_separators(std::wstring_view path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  return path;
}

// Lossy on purpose of a plain message: each unit outside 1 to 0x7F becomes one '?', so the length
// stays the same.
std::string narrow(std::wstring_view text) {
  std::string out;
  for (const wchar_t c : text) out += (c > 0 && c < 0x80) ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace

std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) {
  if (const auto space = text.find(L' '); space != std::wstring_view::npos) {
    if (space + 1 >= text.size()) return std::nullopt;  // a channel name, if any, is not empty
    text = text.substr(0, space);
  }
  std::array<unsigned, 4> parts{};
  std::size_t count = 0;
  std::size_t position = 0;
  while (true) {
    // Tested before a number is read, so "1.2.3.4.5" stops here and parts[4] is never written.
    if (count == parts.size()) return std::nullopt;
    std::size_t digits = 0;
    unsigned long long value = 0;
    while (position < text.size() && text[position] >= L'0' && text[position] <= L'9') {
      value = value * 10 + static_cast<unsigned>(text[position] - L'0');
      // Checked after each digit, so a long run of digits is refused before the 64-bit value could
      // wrap.
      if (value > 0xFFFFFFFFULL) return std::nullopt;
      ++position;
      ++digits;
    }
    // Refuses empty text, "1..2" and a trailing dot as in "120.".
    if (digits == 0) return std::nullopt;
    parts[count++] = static_cast<unsigned>(value);
    if (position == text.size()) break;
    if (text[position] != L'.') return std::nullopt;
    ++position;
  }
  return RuntimeVersion{parts[0], parts[1], parts[2], parts[3]};
}

std::string to_string(const RuntimeVersion& v) {
  return std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' + std::to_string(v.build) +
         '.' + std::to_string(v.patch);
}

std::string RuntimeMissing::describe() const {
  std::string text = "no Microsoft Edge WebView2 runtime is available";
  if (too_old) {
    text += " (found " + narrow(*too_old) + ", but this build needs build " +
            std::to_string(kMinimumRuntimeBuild) + " or later)";
  }
  return text;
}

std::wstring engine_dll_path(std::wstring_view folder, std::wstring_view architecture) {
  std::wstring path(trim_separators(folder));
  path += L"\\EBWebView\\";
  path += architecture;
  path += L"\\EmbeddedBrowserWebView.dll";
  return path;
}

std::expected<RuntimeFound, RuntimeMissing> find_runtime(const RuntimeSources& sources,
                                                         std::wstring_view architecture) {
  RuntimeMissing missing;
  const auto usable = [&](const std::wstring& version_text) -> std::optional<RuntimeVersion> {
    const auto version = parse_runtime_version(version_text);
    // 0.0.0.0 is what an uninstalled runtime may leave behind.
    if (!version || *version == RuntimeVersion{}) return std::nullopt;
    if (!is_supported(*version)) {
      missing.too_old = version_text;
      return std::nullopt;
    }
    return version;
  };

  // A fixed-version folder replaces the search: never a silent fallback to another runtime.
  if (sources.fixed_folder && !sources.fixed_folder->empty()) {
    const auto dll = engine_dll_path(*sources.fixed_folder, architecture);
    // Here too_old is still empty, so the message says only that no runtime is available.
    if (!sources.file_exists(dll)) return std::unexpected(missing);
    const auto version_text = sources.dll_version(dll);
    if (!version_text) return std::unexpected(missing);
    if (const auto version = usable(*version_text)) {
      return RuntimeFound{RuntimeKind::FixedVersion, dll, *version};
    }
    return std::unexpected(missing);
  }

  for (const auto scope : {InstallScope::Machine, InstallScope::User}) {
    const auto view = registry_view(scope);
    const auto recorded = sources.registry({scope, view, kRuntimeClientsKey, L"pv"});
    // Moving on, not returning, lets the user's runtime serve when the machine's is unusable.
    if (!recorded || recorded->empty()) continue;
    const auto version = usable(*recorded);
    if (!version) continue;
    // Tried in order: the folder named in the registry, then the one built from the version.
    std::vector<std::wstring> folders;
    if (auto folder = sources.registry({scope, view, kRuntimeClientStateKey, L"EBWebView"});
        folder && !folder->empty()) {
      folders.push_back(std::move(*folder));
    }
    // The versioned folder is named after the recorded version, which names no channel.
    if (auto root = sources.install_root(scope);
        root && !root->empty() && recorded->find(L' ') == std::wstring::npos) {
      folders.push_back(std::wstring(trim_separators(*root)) + L"\\" + *recorded);
    }
    for (const auto& folder : folders) {
      if (auto dll = engine_dll_path(folder, architecture); sources.file_exists(dll)) {
        return RuntimeFound{RuntimeKind::Installed, std::move(dll), *version};
      }
    }
  }
  // too_old is set here if a recorded version parsed, was not all zeros and fell below the
  // minimum.
  return std::unexpected(missing);
}

}  // namespace shell::platform::win32
