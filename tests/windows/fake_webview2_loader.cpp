// Stands in for WebView2Loader.dll in the tests: reports an installed runtime, so that the
// executable takes the road where a runtime is found.
#include <objbase.h>
#include <windows.h>

#include <cwchar>

extern "C" __declspec(dllexport) HRESULT WINAPI
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  static constexpr wchar_t kVersion[] = L"120.0.2210.91";
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof kVersion));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(copy, kVersion, sizeof kVersion / sizeof kVersion[0]);
  *version = copy;
  return S_OK;
}
