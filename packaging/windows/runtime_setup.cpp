// Makes sure the WebView2 runtime is installed for the user, for the installer.
//
//   runtime-setup.exe WORK_FOLDER
//
// When a runtime is installed, it does nothing else (and downloads nothing). Otherwise it
// downloads the Evergreen bootstrapper from Microsoft's fixed address over HTTPS (certificate
// checked by the system, no redirect to plain HTTP), checks the download's Authenticode
// signature (a valid chain to a trusted root, signed by Microsoft Corporation), and runs it with
// "/silent /install", waiting for it. The exit code tells the installer what happened:
//   0 runtime already installed, 1 installed now, 2 download failed, 3 bad signature,
//   4 the bootstrapper could not be started, 5 the bootstrapper failed, 6 bad arguments.
// A one-line reason goes to WORK_FOLDER\runtime-setup.txt.
#include <windows.h>
//
#include <softpub.h>
#include <wincrypt.h>
#include <winhttp.h>
#include <wintrust.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr wchar_t kHost[] = L"go.microsoft.com";
constexpr wchar_t kPath[] = L"/fwlink/p/?LinkId=2124703";
constexpr wchar_t kSigner[] = L"Microsoft Corporation";
constexpr wchar_t kRuntimeClient[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr std::size_t kMaxDownload = 64u << 20;

enum Outcome : int {
  kAlreadyInstalled = 0,
  kInstalled = 1,
  kDownloadFailed = 2,
  kBadSignature = 3,
  kNotStarted = 4,
  kSetupFailed = 5,
  kUsage = 6,
};

struct InternetCloser {
  void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring read_string(HKEY root, const std::wstring& key, const wchar_t* name) {
  std::array<wchar_t, 1024> value{};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr,
                   value.data(), &size) != ERROR_SUCCESS) {
    return {};
  }
  return value.data();
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The Evergreen runtime as the application finds it: the engine DLL in the runtime folder
// that EdgeUpdate records for the machine or the user; or the machine-wide version entry.
bool runtime_installed() {
  const std::wstring client =
      std::wstring(L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\") + kRuntimeClient;
  if (!read_string(HKEY_LOCAL_MACHINE, client, L"pv").empty()) return true;
  const std::wstring state =
      std::wstring(L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\") + kRuntimeClient;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::wstring folder = read_string(root, state, L"EBWebView");
    if (!folder.empty() && is_file(folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll")) {
      return true;
    }
  }
  return false;
}

// Downloads https://kHost/kPath into `target`; the system checks the server's certificate and
// a redirect may not leave HTTPS.
bool download(const std::wstring& target, std::string& why) {
  Internet session(WinHttpOpen(L"Vornak-Setup/1.0", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    session.reset(WinHttpOpen(L"Vornak-Setup/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  }
  if (!session) {
    why = "WinHttpOpen failed";
    return false;
  }
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
  Internet connection(WinHttpConnect(session.get(), kHost, INTERNET_DEFAULT_HTTPS_PORT, 0));
  Internet request(connection ? WinHttpOpenRequest(connection.get(), L"GET", kPath, nullptr,
                                                   WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                   WINHTTP_FLAG_SECURE)
                              : nullptr);
  if (!request ||
      !WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    why = "no answer over HTTPS (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  DWORD status = 0;
  DWORD size = sizeof(status);
  WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  if (status != 200) {
    why = "the server answered HTTP " + std::to_string(status);
    return false;
  }
  Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    (void)file.release();
    why = "cannot write the download";
    return false;
  }
  std::array<char, 64 * 1024> buffer{};
  std::size_t total = 0;
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(request.get(), buffer.data(), buffer.size(), &got)) {
      why = "the download broke off";
      return false;
    }
    if (got == 0) break;
    total += got;
    DWORD written = 0;
    if (total > kMaxDownload || !WriteFile(file.get(), buffer.data(), got, &written, nullptr) ||
        written != got) {
      why = "the download is too large or cannot be written";
      return false;
    }
  }
  if (total == 0) {
    why = "the download is empty";
    return false;
  }
  return true;
}

// A valid Authenticode signature that chains to a trusted root, by Microsoft Corporation.
bool signed_by_microsoft(const std::wstring& path, std::string& why) {
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  bool ok = status == ERROR_SUCCESS;
  if (!ok) {
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(status));
    why = std::string("no valid signature (") + code + ")";
  } else {
    const auto* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
    const auto* signer = provider ? WTHelperGetProvSignerFromChain(
                                        const_cast<CRYPT_PROVIDER_DATA*>(provider), 0, FALSE, 0)
                                  : nullptr;
    const auto* leaf =
        signer ? WTHelperGetProvCertFromChain(const_cast<CRYPT_PROVIDER_SGNR*>(signer), 0)
               : nullptr;
    std::array<wchar_t, 256> name{};
    if (leaf != nullptr) {
      CertGetNameStringW(leaf->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(),
                         static_cast<DWORD>(name.size()));
    }
    ok = std::wstring(name.data()) == kSigner;
    if (!ok) why = "signed, but not by Microsoft Corporation";
    // The chain must end in a trusted root, whatever the trust provider made of it (Wine's
    // accepts a chain to a root the system does not trust). Time validity is left to the
    // provider, which honours the signature's time stamp.
    constexpr DWORD kChainFaults = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN |
                                   CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_IS_REVOKED |
                                   CERT_TRUST_IS_CYCLIC;
    if (ok && (signer->pChainContext == nullptr ||
               (signer->pChainContext->TrustStatus.dwErrorStatus & kChainFaults) != 0)) {
      ok = false;
      why = "the signature does not chain to a trusted root";
    }
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return ok;
}

int run_silently(const std::wstring& setup, std::string& why) {
  std::wstring command = L"\"" + setup + L"\" /silent /install";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(setup.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    why = "cannot start the bootstrapper (error " + std::to_string(GetLastError()) + ")";
    return kNotStarted;
  }
  Handle thread(process.hThread);
  Handle child(process.hProcess);
  WaitForSingleObject(child.get(), INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.get(), &code);
  if (code != 0) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(code));
    why = std::string("the bootstrapper ended with ") + text;
    return kSetupFailed;
  }
  return kInstalled;
}

int report(const std::wstring& folder, int outcome, const std::string& why) {
  if (FILE* out = _wfopen((folder + L"\\runtime-setup.txt").c_str(), L"wb")) {
    std::fprintf(out, "%d %s\n", outcome, why.c_str());
    std::fclose(out);
  }
  return outcome;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 || argv[1][0] == L'\0') return kUsage;
  const std::wstring folder = argv[1];
  if (runtime_installed()) return report(folder, kAlreadyInstalled, "already installed");
  const std::wstring setup = folder + L"\\MicrosoftEdgeWebview2Setup.exe";
  std::string why;
  if (!download(setup, why)) {
    DeleteFileW(setup.c_str());
    return report(folder, kDownloadFailed, why);
  }
  // Held open without write or delete sharing from the check until the bootstrapper has ended,
  // so the file that runs is the file that was checked.
  Handle lock(CreateFileW(setup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (lock.get() == INVALID_HANDLE_VALUE) {
    (void)lock.release();
    DeleteFileW(setup.c_str());
    return report(folder, kNotStarted, "cannot open the download");
  }
  if (!signed_by_microsoft(setup, why)) {
    lock.reset();
    DeleteFileW(setup.c_str());
    return report(folder, kBadSignature, why);
  }
  const int outcome = run_silently(setup, why);
  lock.reset();
  DeleteFileW(setup.c_str());
  return report(folder, outcome, outcome == kInstalled ? "installed" : why);
}
