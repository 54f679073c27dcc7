// Makes sure the WebView2 runtime is installed for the user, for the installer.
//
//   runtime-setup.exe WORK_FOLDER
//
// When a runtime is installed and new enough (the program's own rule: runtime_choice.hpp), it
// does nothing else (and downloads nothing). Otherwise it downloads the Evergreen bootstrapper
// from Microsoft's fixed address over HTTPS (certificate checked by the system, no redirect to
// plain HTTP), checks the download's Authenticode signature (a valid chain to a trusted root,
// no certificate of the chain revoked, signed by Microsoft Corporation), and runs it with
// "/silent /install", waiting for it. The exit code tells the installer what happened:
//   0 runtime already installed, 1 installed now, 2 download failed, 3 bad signature,
//   4 the bootstrapper could not be started, 5 the bootstrapper failed, 6 bad arguments,
//   7 whether a certificate of the signature is revoked could not be found out.
// A one-line reason goes to WORK_FOLDER\runtime-setup.txt.
//
// The step runs from a temporary folder, beside whatever else is there: the HTTP, trust and
// certificate libraries, which are not among the system's known DLLs, are loaded by their full
// path in the system folder when first needed, never by name at start-up.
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

#include "platform/windows/runtime_choice.hpp"
#include "platform/windows/runtime_sources.hpp"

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
  kRevocationUnknown = 7,
};

// A system library loaded by its full path in the system folder (its own dependencies from
// there too), kept for the process.
HMODULE system_library(const wchar_t* name) {
  std::array<wchar_t, MAX_PATH> folder{};
  const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  if (length == 0 || length >= folder.size()) return nullptr;
  const std::wstring path = std::wstring(folder.data(), length) + L"\\" + name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <class Function>
Function* library_function(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The functions the step uses from libraries outside the known DLLs.
struct SystemFunctions {
  decltype(WinHttpOpen)* http_open;
  decltype(WinHttpSetOption)* http_set_option;
  decltype(WinHttpConnect)* http_connect;
  decltype(WinHttpOpenRequest)* http_open_request;
  decltype(WinHttpSendRequest)* http_send_request;
  decltype(WinHttpReceiveResponse)* http_receive_response;
  decltype(WinHttpQueryHeaders)* http_query_headers;
  decltype(WinHttpReadData)* http_read_data;
  decltype(WinHttpCloseHandle)* http_close;
  decltype(WinVerifyTrust)* verify_trust;
  decltype(WTHelperProvDataFromStateData)* provider_data;
  decltype(WTHelperGetProvSignerFromChain)* provider_signer;
  decltype(WTHelperGetProvCertFromChain)* provider_certificate;
  decltype(CertGetNameStringW)* certificate_name;
  decltype(CertGetCertificateChain)* chain_get;
  decltype(CertFreeCertificateChain)* chain_free;
  decltype(CertVerifyCertificateChainPolicy)* chain_policy;
  decltype(CertGetCertificateContextProperty)* certificate_property;

  // nullptr when a library or one of its functions is missing.
  static std::unique_ptr<SystemFunctions> load() {
    HMODULE http = system_library(L"winhttp.dll");
    HMODULE trust = system_library(L"wintrust.dll");
    HMODULE crypt = system_library(L"crypt32.dll");
    auto f = std::make_unique<SystemFunctions>(SystemFunctions{
        library_function<decltype(WinHttpOpen)>(http, "WinHttpOpen"),
        library_function<decltype(WinHttpSetOption)>(http, "WinHttpSetOption"),
        library_function<decltype(WinHttpConnect)>(http, "WinHttpConnect"),
        library_function<decltype(WinHttpOpenRequest)>(http, "WinHttpOpenRequest"),
        library_function<decltype(WinHttpSendRequest)>(http, "WinHttpSendRequest"),
        library_function<decltype(WinHttpReceiveResponse)>(http, "WinHttpReceiveResponse"),
        library_function<decltype(WinHttpQueryHeaders)>(http, "WinHttpQueryHeaders"),
        library_function<decltype(WinHttpReadData)>(http, "WinHttpReadData"),
        library_function<decltype(WinHttpCloseHandle)>(http, "WinHttpCloseHandle"),
        library_function<decltype(WinVerifyTrust)>(trust, "WinVerifyTrust"),
        library_function<decltype(WTHelperProvDataFromStateData)>(trust,
                                                                  "WTHelperProvDataFromStateData"),
        library_function<decltype(WTHelperGetProvSignerFromChain)>(
            trust, "WTHelperGetProvSignerFromChain"),
        library_function<decltype(WTHelperGetProvCertFromChain)>(trust,
                                                                 "WTHelperGetProvCertFromChain"),
        library_function<decltype(CertGetNameStringW)>(crypt, "CertGetNameStringW"),
        library_function<decltype(CertGetCertificateChain)>(crypt, "CertGetCertificateChain"),
        library_function<decltype(CertFreeCertificateChain)>(crypt, "CertFreeCertificateChain"),
        library_function<decltype(CertVerifyCertificateChainPolicy)>(
            crypt, "CertVerifyCertificateChainPolicy"),
        library_function<decltype(CertGetCertificateContextProperty)>(
            crypt, "CertGetCertificateContextProperty"),
    });
    const auto present = [](auto... functions) { return ((functions != nullptr) && ...); };
    if (!present(f->http_open, f->http_set_option, f->http_connect, f->http_open_request,
                 f->http_send_request, f->http_receive_response, f->http_query_headers,
                 f->http_read_data, f->http_close, f->verify_trust, f->provider_data,
                 f->provider_signer, f->provider_certificate, f->certificate_name, f->chain_get,
                 f->chain_free, f->chain_policy, f->certificate_property)) {
      return nullptr;
    }
    return f;
  }
};

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// A file handle; empty when the open failed.
Handle open_file(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), access, sharing, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return Handle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// A runtime installed for the machine or the user, and new enough for the application: the
// application's own search, so that the two never disagree.
bool runtime_installed() {
  using namespace shell::platform::win32;
  return find_runtime(system_runtime_sources(std::nullopt), engine_architecture()).has_value();
}

// Downloads https://kHost/kPath into `target` and returns it held open for reading, with no
// sharing for writing or deleting: from then on the file cannot change or be replaced until
// the handle is closed. The system checks the server's certificate and a redirect may not
// leave HTTPS.
Handle download(const SystemFunctions& f, const std::wstring& target, std::string& why) {
  struct InternetCloser {
    decltype(WinHttpCloseHandle)* close;
    void operator()(HINTERNET h) const { close(h); }
  };
  using Internet = std::unique_ptr<void, InternetCloser>;
  const InternetCloser closer{f.http_close};
  Internet session(f.http_open(L"Vornak-Setup/1.0", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0),
                   closer);
  if (!session) {
    session.reset(f.http_open(L"Vornak-Setup/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  }
  if (!session) {
    why = "WinHttpOpen failed";
    return nullptr;
  }
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  f.http_set_option(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
  Internet connection(f.http_connect(session.get(), kHost, INTERNET_DEFAULT_HTTPS_PORT, 0), closer);
  Internet request(
      connection ? f.http_open_request(connection.get(), L"GET", kPath, nullptr, WINHTTP_NO_REFERER,
                                       WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE)
                 : nullptr,
      closer);
  if (!request ||
      !f.http_send_request(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                           0, 0, 0) ||
      !f.http_receive_response(request.get(), nullptr)) {
    why = "no answer over HTTPS (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  DWORD status = 0;
  DWORD size = sizeof(status);
  f.http_query_headers(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                       WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  if (status != 200) {
    why = "the server answered HTTP " + std::to_string(status);
    return nullptr;
  }
  // Written through a handle that shares reading only.
  Handle writer = open_file(target, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  if (!writer) {
    why = "cannot write the download";
    return nullptr;
  }
  std::array<char, 64 * 1024> buffer{};
  std::size_t total = 0;
  for (;;) {
    DWORD got = 0;
    if (!f.http_read_data(request.get(), buffer.data(), buffer.size(), &got)) {
      why = "the download broke off";
      return nullptr;
    }
    if (got == 0) break;
    total += got;
    DWORD written = 0;
    if (total > kMaxDownload || !WriteFile(writer.get(), buffer.data(), got, &written, nullptr) ||
        written != got) {
      why = "the download is too large or cannot be written";
      return nullptr;
    }
  }
  if (total == 0) {
    why = "the download is empty";
    return nullptr;
  }
  // The system does not start a program that a handle holds open for writing, so the writer
  // hands over to a reader that shares nothing but reading. A handle in between, which lets
  // the writer go but shares no deletion, keeps the file in place meanwhile; anything written
  // to it in that moment is in what the signature check reads through the kept handle.
  if (!FlushFileBuffers(writer.get())) {
    why = "cannot write the download";
    return nullptr;
  }
  Handle bridge =
      open_file(target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!bridge) {
    why = "cannot reopen the download";
    return nullptr;
  }
  writer.reset();
  Handle kept = open_file(target, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!kept) why = "the download is held open by another program";
  return kept;
}

#ifdef VORNAK_RUNTIME_SETUP_TESTS_ROOT
// A build for the tests only (never the installer's): the root whose SHA-1 thumbprint
// VORNAK_TESTS_ROOT_SHA1 names (hex) stands in for Microsoft's, since the tests sign their
// bootstrapper with a root of their own.
bool is_tests_root(const SystemFunctions& f, PCCERT_CONTEXT root) {
  const wchar_t* named = _wgetenv(L"VORNAK_TESTS_ROOT_SHA1");
  std::array<BYTE, 20> hash{};
  DWORD size = static_cast<DWORD>(hash.size());
  if (named == nullptr || root == nullptr ||
      !f.certificate_property(root, CERT_SHA1_HASH_PROP_ID, hash.data(), &size) ||
      size != hash.size()) {
    return false;
  }
  std::wstring hex;
  for (const BYTE byte : hash) {
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return _wcsicmp(hex.c_str(), named) == 0;
}
#endif

// Whether `chain` ends in one of Microsoft's own roots. Any root the system trusts (a
// company's own CA, say) can issue a certificate named "Microsoft Corporation"; only
// Microsoft's roots issue Microsoft's. Asked once for Microsoft's roots in general and once
// for its application root, which the first question may leave out: either is Microsoft's.
bool ends_in_microsoft_root(const SystemFunctions& f, PCCERT_CHAIN_CONTEXT chain) {
  for (const DWORD flags :
       {DWORD{0}, DWORD{MICROSOFT_ROOT_CERT_CHAIN_POLICY_CHECK_APPLICATION_ROOT_FLAG}}) {
    CERT_CHAIN_POLICY_PARA parameters{};
    parameters.cbSize = sizeof(parameters);
    parameters.dwFlags = flags;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof(status);
    if (f.chain_policy(CERT_CHAIN_POLICY_MICROSOFT_ROOT, chain, &parameters, &status) &&
        status.dwError == ERROR_SUCCESS) {
      return true;
    }
  }
#ifdef VORNAK_RUNTIME_SETUP_TESTS_ROOT
  if (chain->cChain > 0 && chain->rgpChain[0]->cElement > 0) {
    const CERT_SIMPLE_CHAIN* first = chain->rgpChain[0];
    return is_tests_root(f, first->rgpElement[first->cElement - 1]->pCertContext);
  }
#endif
  return false;
}

// A valid Authenticode signature by Microsoft Corporation that chains to Microsoft's root, with
// no certificate of the chain revoked, read through the open `file`. Whether a certificate is
// revoked is asked of its issuer's revocation service (the root's is its place in the trusted
// store); when no answer can be had, the check fails.
int check_signature(const SystemFunctions& f, const std::wstring& path, HANDLE file,
                    std::string& why) {
  WINTRUST_FILE_INFO info{};
  info.cbStruct = sizeof(info);
  info.pcwszFilePath = path.c_str();
  info.hFile = file;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG status = f.verify_trust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  int outcome = kInstalled;  // anything else: why it failed
  if (status != ERROR_SUCCESS) {
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(status));
    if (status == CERT_E_REVOCATION_FAILURE) {
      outcome = kRevocationUnknown;
      why = std::string("whether the signature's certificates are revoked cannot be checked (") +
            code + ")";
    } else {
      outcome = kBadSignature;
      why = std::string("no valid signature (") + code + ")";
    }
  } else {
    auto* provider = f.provider_data(data.hWVTStateData);
    auto* signer = provider ? f.provider_signer(provider, 0, FALSE, 0) : nullptr;
    const auto* leaf = signer ? f.provider_certificate(signer, 0) : nullptr;
    std::array<wchar_t, 256> name{};
    if (leaf != nullptr) {
      f.certificate_name(leaf->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(),
                         static_cast<DWORD>(name.size()));
    }
    if (std::wstring(name.data()) != kSigner) {
      outcome = kBadSignature;
      why = "signed, but not by Microsoft Corporation";
    }
    // The chain must end in a trusted root and be known unrevoked, whatever the trust provider
    // made of it: Wine's accepts a chain to a root the system does not trust, and builds it
    // without asking about revocation. So the signer's chain is built once more here, asking
    // the issuer of every certificate below the root. Time validity is left to the provider,
    // which honours the signature's time stamp.
    constexpr DWORD kChainFaults = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN |
                                   CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_IS_REVOKED |
                                   CERT_TRUST_IS_CYCLIC;
    constexpr DWORD kUnknownRevocation =
        CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    DWORD faults = CERT_TRUST_IS_PARTIAL_CHAIN;
    bool microsoft_root = false;
    if (signer != nullptr && signer->pChainContext != nullptr && leaf != nullptr) {
      faults = signer->pChainContext->TrustStatus.dwErrorStatus;
      CERT_CHAIN_PARA parameters{};
      parameters.cbSize = sizeof(parameters);
      PCCERT_CHAIN_CONTEXT chain = nullptr;
      if (f.chain_get(nullptr, leaf->pCert, nullptr, leaf->pCert->hCertStore, &parameters,
                      CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT, nullptr, &chain) &&
          chain != nullptr) {
        faults |= chain->TrustStatus.dwErrorStatus;
        microsoft_root = ends_in_microsoft_root(f, chain);
        f.chain_free(chain);
      } else {
        faults |= CERT_TRUST_IS_PARTIAL_CHAIN;
      }
    }
    if (outcome == kInstalled && (faults & kChainFaults) != 0) {
      outcome = kBadSignature;
      why = (faults & CERT_TRUST_IS_REVOKED) != 0
                ? "a certificate of the signature is revoked"
                : "the signature does not chain to a trusted root";
    } else if (outcome == kInstalled && !microsoft_root) {
      outcome = kBadSignature;
      why = "the signature does not chain to Microsoft's root";
    } else if (outcome == kInstalled && (faults & kUnknownRevocation) != 0) {
      outcome = kRevocationUnknown;
      why = "whether the signature's certificates are revoked cannot be checked";
    }
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  f.verify_trust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return outcome;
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
  const auto functions = SystemFunctions::load();
  if (!functions) {
    return report(folder, kDownloadFailed, "the system's HTTP or trust library is missing");
  }
  const std::wstring setup = folder + L"\\MicrosoftEdgeWebview2Setup.exe";
  std::string why;
  // Held open without write or delete sharing from the check until the bootstrapper has ended,
  // so the file that runs is the file that was checked.
  Handle kept = download(*functions, setup, why);
  if (!kept) {
    DeleteFileW(setup.c_str());
    return report(folder, kDownloadFailed, why);
  }
  if (const int checked = check_signature(*functions, setup, kept.get(), why);
      checked != kInstalled) {
    kept.reset();
    DeleteFileW(setup.c_str());
    return report(folder, checked, why);
  }
  const int outcome = run_silently(setup, why);
  kept.reset();
  DeleteFileW(setup.c_str());
  return report(folder, outcome, outcome == kInstalled ? "installed" : why);
}
