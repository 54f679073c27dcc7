// Stands in for Microsoft's WebView2 bootstrapper in the installer's tests: records the
// arguments it was started with in %LOCALAPPDATA%\fake-bootstrapper.txt and ends with the
// code in FAKE_BOOTSTRAPPER_EXIT (0 when unset).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr) return 90;
  const std::wstring path = std::wstring(local) + L"\\fake-bootstrapper.txt";
  FILE* out = _wfopen(path.c_str(), L"w");
  if (out == nullptr) return 91;
  for (int i = 1; i < argc; ++i) std::fwprintf(out, L"%ls\n", argv[i]);
  std::fclose(out);
  const wchar_t* code = _wgetenv(L"FAKE_BOOTSTRAPPER_EXIT");
  return code != nullptr ? static_cast<int>(std::wcstol(code, nullptr, 10)) : 0;
}
