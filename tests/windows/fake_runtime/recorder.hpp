// The fake runtime's record of what it was asked: one JSON object a line, appended to the
// file that VORNAK_FAKE_WEBVIEW2_LOG names (nothing is written when it is unset).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace fake_webview2 {

std::string to_utf8(std::wstring_view text);
std::wstring to_wide(std::string_view text);

// A string in JSON notation, quotes included.
std::string json_string(std::string_view utf8);

// The value of an environment variable of the process; empty when unset.
std::wstring environment(const wchar_t* name);

// One line of the log: {"kind": ..., "name": ..., fields...}, written when it goes out of
// scope.
class Record {
 public:
  Record(std::string_view kind, std::string_view name);
  ~Record();
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  Record& text(std::string_view key, std::wstring_view value);
  Record& text(std::string_view key, const wchar_t* value);  // null -> JSON null
  Record& utf8(std::string_view key, std::string_view value);
  Record& number(std::string_view key, long long value);
  Record& flag(std::string_view key, bool value);

 private:
  Record& key(std::string_view name);
  std::string line_;
};

// A call that the fake does not implement: recorded, answered with E_NOTIMPL.
HRESULT not_implemented(const char* interface_name, const char* method);

// A copy of `text` that the receiver frees with CoTaskMemFree.
HRESULT co_string(std::wstring_view text, LPWSTR* out);

}  // namespace fake_webview2
