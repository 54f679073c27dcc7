// Stands in, in the uninstaller's tests, for a process that uses the application's user data
// folder FOLDER, and holds it until its standard input ends:
//
//   user_data_holder engine FOLDER   as the web engine's browser process does: its lock file
//                                    FOLDER\EBWebView\lockfile open for writing, shared for
//                                    reading only, deleted when closed
//   user_data_holder folder FOLDER   as a process working in it does: the folder itself open,
//                                    sharing reading and writing but not its deletion
//
// Prints "held" once it holds it (exit code 2 with the error when it cannot).
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 1;
  const std::wstring how = argv[1];
  const std::wstring folder = argv[2];
  HANDLE held = INVALID_HANDLE_VALUE;
  if (how == L"engine") {
    CreateDirectoryW((folder + L"\\EBWebView").c_str(), nullptr);
    held = CreateFileW((folder + L"\\EBWebView\\lockfile").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                       nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  } else if (how == L"folder") {
    held = CreateFileW(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }
  if (held == INVALID_HANDLE_VALUE) {
    std::printf("failed %lu\n", GetLastError());
    return 2;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char buffer[64];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
         read > 0) {
  }
  CloseHandle(held);
  return 0;
}
