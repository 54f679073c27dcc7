// A thread with a reserved stack of a given size, for work too deep for the main thread's
// 1 MiB stack.
#include <exception>
#include <functional>
#include <string>

#include "../platform.hpp"
#include "handles.hpp"
#include "text.hpp"

namespace shell::platform {
namespace {

struct ThreadStart {
  std::function<void()> body;
  std::wstring name;
  std::string failure;  // set when the body ended with an exception
};

// Windows 10 1607 and later name threads for debuggers and crash reports.
using SetThreadDescriptionFn = HRESULT WINAPI(HANDLE, PCWSTR);

DWORD WINAPI thread_main(void* parameter) {
  auto& start = *static_cast<ThreadStart*>(parameter);
  if (auto* describe =
          win32::system_function<SetThreadDescriptionFn>(L"kernel32.dll", "SetThreadDescription")) {
    describe(GetCurrentThread(), start.name.c_str());
  }
  // Nothing may unwind into the system's thread start routine.
  try {
    start.body();
  } catch (const std::exception& e) {
    start.failure = e.what();
  } catch (...) {
    start.failure = "unknown exception";
  }
  return 0;
}

}  // namespace

Result<void> run_on_thread(const char* name, std::size_t stack_reserve,
                           std::function<void()> body) {
  ThreadStart start{std::move(body), win32::to_utf16(name), {}};
  DWORD id = 0;
  win32::UniqueHandle thread(CreateThread(nullptr, stack_reserve, &thread_main, &start,
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
  if (!thread) return fail(win32::describe_system_error(GetLastError()));
  WaitForSingleObject(thread.get(), INFINITE);
  if (!start.failure.empty()) {
    return fail(std::string("thread '") + name + "' ended with an exception: " + start.failure);
  }
  return {};
}

}  // namespace shell::platform
