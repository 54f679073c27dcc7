// Domain to ASCII on Windows. Windows 10 1903 and later ship ICU as icu.dll: its UTS #46 C
// functions are looked up at run time and used exactly as the ICU build does. Older systems
// fall back to the system's IdnToAscii, whose IDNA processing can differ from UTS #46 in
// corner cases (deviation characters, unassigned code points, DNS length limits, the bidi rule
// across labels); "xn--" labels are checked by this library there.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "idna.hpp"
#include "punycode.hpp"

namespace url::detail {
namespace {

// The parts of ICU's C API (unicode/uidna.h, unicode/utypes.h) that are used here, declared
// from ICU's public API reference.
struct UIDNA;
struct UIDNAInfo {
  std::int16_t size;
  std::int8_t is_transitional_different;
  std::int8_t reserved_b3;
  std::uint32_t errors;
  std::int32_t reserved_i2;
  std::int32_t reserved_i3;
};
using UErrorCode = int;
constexpr UErrorCode kZeroError = 0;
constexpr UErrorCode kBufferOverflowError = 15;
constexpr bool failed(UErrorCode code) {
  return code > kZeroError;
}

constexpr std::uint32_t kCheckBidi = 0x4;
constexpr std::uint32_t kCheckContextJ = 0x8;
constexpr std::uint32_t kNontransitionalToAscii = 0x10;
// Errors that ICU always reports but that the URL Standard's options switch off:
// CheckHyphens=false and VerifyDnsLength=false.
constexpr std::uint32_t kIgnoredErrors =
    0x1 /* empty label */ | 0x2 /* label too long */ | 0x4 /* domain name too long */ |
    0x8 /* leading hyphen */ | 0x10 /* trailing hyphen */ | 0x20 /* hyphen in positions 3 and 4 */;

using OpenUts46Fn = UIDNA*(std::uint32_t options, UErrorCode* status);
using NameToAsciiUtf8Fn = std::int32_t(const UIDNA* idna, const char* name, std::int32_t length,
                                       char* dest, std::int32_t capacity, UIDNAInfo* info,
                                       UErrorCode* status);
using IdnToAsciiFn = int WINAPI(DWORD flags, const wchar_t* unicode, int unicode_length,
                                wchar_t* ascii, int ascii_length);

template <class Function>
Function* lookup(HMODULE module, const char* name) noexcept {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HMODULE system_library(const wchar_t* name) noexcept {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

struct Icu {
  NameToAsciiUtf8Fn* name_to_ascii = nullptr;
  const UIDNA* idna = nullptr;
};

// The system's ICU, loaded once and kept for the process; its UTS #46 objects are immutable
// and safe to share between threads.
const Icu& icu() noexcept {
  static const Icu instance = [] {
    Icu loaded;
    HMODULE library = system_library(L"icu.dll");
    auto* open = lookup<OpenUts46Fn>(library, "uidna_openUTS46");
    auto* convert = lookup<NameToAsciiUtf8Fn>(library, "uidna_nameToASCII_UTF8");
    if (open == nullptr || convert == nullptr) return loaded;
    UErrorCode status = kZeroError;
    UIDNA* idna = open(kCheckBidi | kCheckContextJ | kNontransitionalToAscii, &status);
    if (failed(status) || idna == nullptr) return loaded;
    loaded.name_to_ascii = convert;
    loaded.idna = idna;
    return loaded;
  }();
  return instance;
}

std::optional<std::string> with_icu(const Icu& icu, std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX / 4)) return std::nullopt;
  std::string out(utf8.size() * 2 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = kZeroError;
    UIDNAInfo info{sizeof(UIDNAInfo), 0, 0, 0, 0, 0};
    const std::int32_t length =
        icu.name_to_ascii(icu.idna, utf8.data(), static_cast<std::int32_t>(utf8.size()), out.data(),
                          static_cast<std::int32_t>(out.size()), &info, &status);
    if (status == kBufferOverflowError && attempt == 0) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (failed(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::nullopt;
}

IdnToAsciiFn* idn_to_ascii() noexcept {
  // kernel32 from Windows 8 on; Normaliz.dll before.
  static IdnToAsciiFn* const function = [] {
    if (auto* found = lookup<IdnToAsciiFn>(GetModuleHandleW(L"kernel32.dll"), "IdnToAscii")) {
      return found;
    }
    return lookup<IdnToAsciiFn>(system_library(L"normaliz.dll"), "IdnToAscii");
  }();
  return function;
}

// One label through IdnToAscii; nullopt when the system refuses it.
std::optional<std::string> label_with_system_idn(IdnToAsciiFn* convert, std::wstring_view label) {
  if (label.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int size = static_cast<int>(label.size());
  const int ascii_length = convert(0, label.data(), size, nullptr, 0);
  if (ascii_length <= 0) return std::nullopt;
  std::wstring ascii(static_cast<std::size_t>(ascii_length), L'\0');
  if (convert(0, label.data(), size, ascii.data(), ascii_length) != ascii_length) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(ascii.size());
  for (wchar_t c : ascii) {
    if (c > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

bool is_label_separator(wchar_t c) {
  // The full stop and the three dots that UTS #46 maps to it.
  return c == L'.' || c == L'\u3002' || c == L'\uFF0E' || c == L'\uFF61';
}

// An "xn--" label through the library's own check (IdnToAscii does not check such labels the
// way UTS #46 does: Wine's accepts "xn--a"): well-formed Punycode of a non-ASCII text, which the
// system must accept and encode back to the very same label. `lowered` is the ASCII label,
// lower-cased.
bool is_valid_ace_label(IdnToAsciiFn* convert, std::string_view lowered) {
  const auto decoded = decode_ace_label(lowered);
  if (!decoded) return false;
  std::wstring utf16;
  for (char32_t c : *decoded) {
    if (c >= 0x10000) {
      utf16.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      utf16.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      utf16.push_back(static_cast<wchar_t>(c));
    }
  }
  return label_with_system_idn(convert, utf16) == lowered;
}

// IdnToAscii checks DNS lengths and empty labels over the whole name, which the URL Standard
// switches off; so the name goes through label by label, and plain ASCII labels are only
// lower-cased, as UTS #46 maps them.
std::optional<std::string> with_system_idn(std::string_view utf8) {
  IdnToAsciiFn* convert = idn_to_ascii();
  if (convert == nullptr || utf8.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int wide_length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (wide_length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), wide_length);

  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= wide.size(); ++i) {
    if (i < wide.size() && !is_label_separator(wide[i])) continue;
    const std::wstring_view label(wide.data() + start, i - start);
    const bool ascii = std::all_of(label.begin(), label.end(), [](wchar_t c) { return c < 0x80; });
    if (ascii) {
      const std::size_t label_start = out.size();
      for (wchar_t c : label) {
        out.push_back(static_cast<char>(c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c));
      }
      const std::string_view lowered = std::string_view(out).substr(label_start);
      if (lowered.starts_with("xn--") && !is_valid_ace_label(convert, lowered)) {
        return std::nullopt;
      }
    } else {
      auto converted = label_with_system_idn(convert, label);
      if (!converted) return std::nullopt;
      out += *converted;
    }
    if (i < wide.size()) out.push_back('.');
    start = i + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> domain_to_ascii_idna(std::string_view utf8) {
  if (const Icu& system_icu = icu(); system_icu.idna != nullptr) return with_icu(system_icu, utf8);
  return with_system_idn(utf8);
}

}  // namespace url::detail
