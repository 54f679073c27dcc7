// The first thing the process does on Windows, before the C runtime and any static
// initialiser: DLLs the process loads by name come from the system folder only, never from
// the executable's folder, the current directory or PATH, where a planted copy could run in
// the application. Loads of other DLLs name their folder explicitly (LoadLibraryExW with
// LOAD_LIBRARY_SEARCH_* flags). The one folder added to the search (AddDllDirectory, which
// LOAD_LIBRARY_SEARCH_USER_DIRS admits) is the web engine runtime's, once found, for the
// DLLs the engine loads by name itself.
//
// It runs as a TLS callback of the executable, which the loader calls before the entry point.
// Its object file is linked into every executable that links the shell (see
// shell/CMakeLists.txt), since nothing refers to it by name.
#include "win32.hpp"

namespace {

void NTAPI restrict_dll_search(PVOID /*module*/, DWORD reason, PVOID /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH) return;
  using SetDefaultDllDirectoriesFn = BOOL WINAPI(DWORD);
  // kernel32 is loaded in every process; the function exists from Windows 8 (and Windows 7
  // with its security update).
  auto* restrict = reinterpret_cast<SetDefaultDllDirectoriesFn*>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (restrict != nullptr) restrict(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
}

}  // namespace

// The loader calls every callback between the C runtime's .CRT$XLA and .CRT$XLZ markers.
extern "C" {
__attribute__((section(".CRT$XLB"),
               used)) extern const PIMAGE_TLS_CALLBACK shell_restrict_dll_search_at_start =
    &restrict_dll_search;
}
