// Owners for the native handles the backend holds: each is released exactly once.
#pragma once

#include <memory>
#include <type_traits>

#include "win32.hpp"

namespace shell::platform::win32 {

template <auto Release>
struct Releaser {
  template <class Handle>
  void operator()(Handle handle) const noexcept {
    Release(handle);
  }
};

template <class Handle, auto Release>
using Unique = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Release>>;

using UniqueHandle = Unique<HANDLE, &::CloseHandle>;
using UniqueIcon = Unique<HICON, &::DestroyIcon>;
using UniqueBitmap = Unique<HBITMAP, &::DeleteObject>;
using UniqueDc = Unique<HDC, &::DeleteDC>;
using UniqueModule = Unique<HMODULE, &::FreeLibrary>;

// A function of a loaded module by name; nullptr when the module or the function is missing.
template <class Function>
Function* module_function(HMODULE module, const char* name) noexcept {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A function of a system library that not every Windows version has. The library must
// already be loaded (kernel32, user32) or is loaded from the system folder and kept for the
// process.
template <class Function>
Function* system_function(const wchar_t* library, const char* name) noexcept {
  HMODULE module = GetModuleHandleW(library);
  if (module == nullptr) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module_function<Function>(module, name);
}

}  // namespace shell::platform::win32
