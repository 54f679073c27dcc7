#include "text.hpp"

namespace shell::platform::win32 {

std::string describe_system_error(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
  LocalFree(buffer);
  // System messages end in "\r\n" and sometimes a full stop before it; keep the sentence.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  const std::string suffix = " (os error " + std::to_string(code) + ")";
  return (text.empty() ? std::string("unknown error") : to_utf8(text)) + suffix;
}

}  // namespace shell::platform::win32
