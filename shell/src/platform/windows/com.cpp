#include "com.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "text.hpp"

namespace shell::platform::win32 {

Result<ComApartment> ComApartment::enter_single_threaded() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (result == RPC_E_CHANGED_MODE) {
    return fail(
        "the main thread already belongs to a multithreaded COM apartment, where the web "
        "view cannot run");
  }
  if (FAILED(result)) return fail("cannot initialise COM: " + describe_hresult(result));
  // S_FALSE (the thread was already in a single-threaded apartment) also counts one entry,
  // which this owner balances.
  return ComApartment(true);
}

ComApartment::~ComApartment() {
  if (entered_) CoUninitialize();
}

std::string describe_hresult(HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  // HRESULTs made from Win32 errors carry the error's own description.
  const DWORD system_code = HRESULT_FACILITY(result) == FACILITY_WIN32
                                ? static_cast<DWORD>(HRESULT_CODE(result))
                                : static_cast<DWORD>(result);
  return describe_system_error(system_code) + " [HRESULT " + code + "]";
}

wchar_t* co_task_copy(std::wstring_view text) noexcept {
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  return copy;
}

}  // namespace shell::platform::win32
