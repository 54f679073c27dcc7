/*
 * Builds one JSON object per recorded event and appends it as a line to a log file, with string
 * conversion helpers alongside. A Record opens the object in its constructor, the chained field
 * methods extend the same line_ buffer, and the destructor closes it and does the file I/O. Wide
 * text passes through to_utf8 and then json_string, so the log is UTF-8.
 */
#include "recorder.hpp"

#include <objbase.h>

#include <cstdio>
#include <cwchar>

namespace fake_webview2 {

std::string to_utf8(std::wstring_view text) {
  // The Win32 conversion rejects a zero length, so empty input returns early. Explicit lengths
  // also keep a terminator out of the counted size.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::wstring environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  // The first call counts the terminator and this one does not: for "a.log" they return 6 and 5,
  // so the resize drops the trailing null.
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

Record::Record(std::string_view kind, std::string_view name) {
  line_ = "{\"kind\": " + json_string(kind) + ", \"name\": " + json_string(name);
}

Record::~Record() {
  // Read once per process, when the first Record is destroyed; later changes to the variable have
  // no effect.
  static const std::wstring path = environment(L"VORNAK_FAKE_WEBVIEW2_LOG");
  if (path.empty()) return;
  line_ += "}\n";
  // Append-only access puts each write at the current end of file, and the sharing flags let other
  // writers hold the log open.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line_.data(), static_cast<DWORD>(line_.size()), &written, nullptr);
  CloseHandle(file);
}

Record& Record::key(std::string_view name) {
  // The leading comma is valid because the constructor has already written two fields.
  line_ += ", " + json_string(name) + ": ";
  return *this;
}

Record& Record::text(std::string_view name, std::wstring_view value) {
  key(name).line_ += json_string(to_utf8(value));
  return *this;
}

Record& Record::text(std::string_view name, const wchar_t* value) {
  // A wstring_view must not be built from a null pointer.
  if (value == nullptr) {
    key(name).line_ += "null";
    return *this;
  }
  return text(name, std::wstring_view(value));
}

Record& Record::utf8(std::string_view name, std::string_view value) {
  key(name).line_ += json_string(value);
  return *this;
}

Record& Record::number(std::string_view name, long long value) {
  key(name).line_ += std::to_string(value);
  return *this;
}

Record& Record::flag(std::string_view name, bool value) {
  key(name).line_ += value ? "true" : "false";
  return *this;
}

HRESULT not_implemented(const char* interface_name, const char* method) {
  // The temporary is destroyed at the semicolon, so the line is logged before the return.
  Record("call", std::string(interface_name) + "." + method).flag("implemented", false);
  return E_NOTIMPL;
}

HRESULT co_string(std::wstring_view text, LPWSTR* out) {
  // On either failure *out is left untouched.
  if (out == nullptr) return E_POINTER;
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(copy, text.data(), text.size());
  copy[text.size()] = L'\0';
  *out = copy;
  return S_OK;
}

}  // namespace fake_webview2
