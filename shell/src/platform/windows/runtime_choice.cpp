#include "runtime_choice.hpp"

#include <array>
#include <cstddef>

namespace shell::platform::win32 {
namespace {

std::wstring_view trim_separators(std::wstring_view path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  return path;
}

std::wstring_view last_component(std::wstring_view path) {
  path = trim_separators(path);
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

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
    if (count == parts.size()) return std::nullopt;
    std::size_t digits = 0;
    unsigned long long value = 0;
    while (position < text.size() && text[position] >= L'0' && text[position] <= L'9') {
      value = value * 10 + static_cast<unsigned>(text[position] - L'0');
      if (value > 0xFFFFFFFFULL) return std::nullopt;
      ++position;
      ++digits;
    }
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
  const auto consider =
      [&](RuntimeKind kind, const std::wstring& dll,
          const std::optional<std::wstring>& version_text) -> std::optional<RuntimeFound> {
    if (!version_text || !sources.file_exists(dll)) return std::nullopt;
    const auto version = parse_runtime_version(*version_text);
    if (!version) return std::nullopt;
    if (!is_supported(*version)) {
      missing.too_old = *version_text;
      return std::nullopt;
    }
    return RuntimeFound{kind, dll, *version};
  };

  // A fixed-version folder replaces the search: never a silent fallback to another runtime.
  if (const auto fixed = sources.fixed_folder(); fixed && !fixed->empty()) {
    const auto dll = engine_dll_path(*fixed, architecture);
    if (auto found = consider(RuntimeKind::FixedVersion, dll, sources.dll_version(dll))) {
      return *found;
    }
    return std::unexpected(missing);
  }
  for (const auto scope : {InstallScope::Machine, InstallScope::User}) {
    const auto folder = sources.installed_folder(scope);
    if (!folder || folder->empty()) continue;
    // The installed runtime's folder is named after its version.
    const auto dll = engine_dll_path(*folder, architecture);
    if (auto found = consider(RuntimeKind::Installed, dll, std::wstring(last_component(*folder)))) {
      return *found;
    }
  }
  return std::unexpected(missing);
}

}  // namespace shell::platform::win32
