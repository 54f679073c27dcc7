// A test-only program that stands in for a mail program registered with "%1": it writes the
// arguments Windows's own command-line rules give it, one a line, to the file named by the
// VORNAK_ARGV_LOG environment variable (or to argv.log beside itself). When it inherited
// VORNAK_FAKE_WEBVIEW2_IN_HANDLER (its starter was inside an engine event handler, which the
// test engine marks so), a last line "in handler: EVENT" says so.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>
#include <string>

int wmain() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr) return 1;
  wchar_t log[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"VORNAK_ARGV_LOG", log, MAX_PATH) == 0) {
    GetModuleFileNameW(nullptr, log, MAX_PATH);
    std::wstring path(log);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"argv.log";
    lstrcpynW(log, path.c_str(), MAX_PATH);
  }
  FILE* out = _wfopen(log, L"ab");
  if (out == nullptr) return 2;
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, args[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, args[i], -1, text.data(), size, nullptr, nullptr);
    std::fprintf(out, "%s\n", text.c_str());
  }
  wchar_t event[256] = {};
  if (GetEnvironmentVariableW(L"VORNAK_FAKE_WEBVIEW2_IN_HANDLER", event, 256) > 0) {
    std::fprintf(out, "in handler: %ls\n", event);
  }
  std::fprintf(out, "--\n");  // the end of one start
  std::fclose(out);
  LocalFree(args);
  return 0;
}
