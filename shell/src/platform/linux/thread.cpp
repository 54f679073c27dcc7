// The context thread on Linux: a pthread with an explicit stack size and a name.
#include <pthread.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace shell::platform {

namespace {

struct ThreadJob {
  std::string name;
  std::function<void()> body;
};

void* thread_main(void* raw) noexcept {
  auto* job = static_cast<ThreadJob*>(raw);
  // Linux keeps at most 15 bytes of a thread name.
  std::string name = job->name.substr(0, 15);
  pthread_setname_np(pthread_self(), name.c_str());
  job->body();
  return nullptr;
}

std::string describe(int code) {
  char buffer[256] = {};
  // The GNU strerror_r returns the text, which may or may not be in the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(code) + ")";
}

}  // namespace

Result<void> run_on_thread(const char* name, std::size_t stack_reserve,
                           std::function<void()> body) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0) return fail(describe(code));
  struct AttributesGuard {
    pthread_attr_t* attributes;
    ~AttributesGuard() { pthread_attr_destroy(attributes); }
  } attributes_guard{&attributes};
  if (int code = pthread_attr_setstacksize(&attributes, stack_reserve); code != 0) {
    return fail(describe(code));
  }
  ThreadJob job{name, std::move(body)};
  pthread_t thread{};
  if (int code = pthread_create(&thread, &attributes, &thread_main, &job); code != 0) {
    return fail(describe(code));
  }
  if (int code = pthread_join(thread, nullptr); code != 0) return fail(describe(code));
  return {};
}

}  // namespace shell::platform
