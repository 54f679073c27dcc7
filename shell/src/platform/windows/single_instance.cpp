#include "single_instance.hpp"

#include <cstdio>
#include <vector>

#include "text.hpp"

namespace shell::platform::win32 {
namespace {

constexpr const wchar_t* kBeaconClass = L"ShellSingleInstance";
// Sent by a later start to the running copy's beacon; answered 1 when the copy goes on.
constexpr UINT kBringForward = WM_APP + 1;
// How long a later start looks for a running copy that answers, or for the name to be free.
constexpr ULONGLONG kClaimLimitMs = 10'000;
constexpr UINT kAnswerLimitMs = 5'000;
constexpr DWORD kWaitStepMs = 100;

// The object's name in the session: the identifier, with anything but letters, digits, '.',
// '-' and '_' replaced (a backslash would name another namespace).
std::wstring instance_name(const std::string& identifier) {
  std::wstring name = to_utf16(identifier);
  for (auto& c : name) {
    const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                       (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'_';
    if (!plain) c = L'_';
  }
  return name + L".instance";
}

// The user a process runs as, as the bytes of its SID; empty when it cannot be read.
std::vector<BYTE> process_user(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
  UniqueHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  auto* sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!IsValidSid(sid)) return {};
  const auto* bytes = static_cast<const BYTE*>(sid);
  return {bytes, bytes + GetLengthSid(sid)};
}

// Whether the beacon's process runs as this process's user: only such a copy is asked.
bool same_user(DWORD process_id) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  const auto theirs = process_user(process.get());
  return !theirs.empty() && theirs == process_user(GetCurrentProcess());
}

// Asks the running copy's beacon, if there is one, to bring its window forward; true when it
// answered that it goes on.
bool ask_running_copy(const std::wstring& name) {
  HWND beacon = FindWindowExW(HWND_MESSAGE, nullptr, kBeaconClass, name.c_str());
  if (beacon == nullptr) return false;
  DWORD process_id = 0;
  GetWindowThreadProcessId(beacon, &process_id);
  if (process_id == 0 || !same_user(process_id)) return false;
  // The running copy may then take the foreground, which the system gives only to the
  // process the user just started.
  AllowSetForegroundWindow(process_id);
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(beacon, kBringForward, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             kAnswerLimitMs, &answer) != 0 &&
         answer == 1;
}

HWND make_beacon(const std::wstring& name, SingleInstance* owner, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kBeaconClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return nullptr;
  }
  HWND beacon = CreateWindowExW(0, kBeaconClass, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                window_class.hInstance, nullptr);
  if (beacon != nullptr)
    SetWindowLongPtrW(beacon, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return beacon;
}

}  // namespace

SingleInstance::Claim SingleInstance::claim(const std::string& identifier) {
  if (identifier.empty()) return {};
  const std::wstring name = instance_name(identifier);
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str()));
  // Another user's object of that name, or none to be had: this start runs on its own.
  if (!mutex) return {};
  const ULONGLONG deadline = GetTickCount64() + kClaimLimitMs;
  for (DWORD wait = 0;; wait = kWaitStepMs) {
    const DWORD waited = WaitForSingleObject(mutex.get(), wait);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      // The first copy (or the one after a copy that ended): held by this thread until the
      // process ends.
      auto owner = std::make_unique<SingleInstance>(std::move(mutex), nullptr);
      owner->beacon_ = make_beacon(name, owner.get(), &SingleInstance::procedure);
      return {std::move(owner), false};
    }
    if (waited == WAIT_FAILED) return {};
    if (ask_running_copy(name)) return {nullptr, true};
    if (GetTickCount64() >= deadline) {
      std::fputs("the running copy does not answer: this one runs on its own\n", stderr);
      return {};
    }
  }
}

SingleInstance::SingleInstance(UniqueHandle mutex, HWND beacon) noexcept
    : mutex_(std::move(mutex)), beacon_(beacon) {}

SingleInstance::~SingleInstance() {
  if (beacon_ != nullptr) {
    SetWindowLongPtrW(beacon_, GWLP_USERDATA, 0);
    DestroyWindow(beacon_);
  }
  if (mutex_) ReleaseMutex(mutex_.get());
}

LRESULT CALLBACK SingleInstance::procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) noexcept {
  if (message != kBringForward) return DefWindowProcW(window, message, wparam, lparam);
  auto* owner = reinterpret_cast<SingleInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr || !owner->bring_forward_) return 1;  // the first window is to come
  try {
    return owner->bring_forward_() ? 1 : 0;
  } catch (...) {
    return 1;
  }
}

void bring_window_forward(HWND window) noexcept {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

}  // namespace shell::platform::win32
