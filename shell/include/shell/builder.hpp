// Assembling and running an application: services, the setup step and the event loop.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "shell/context.hpp"
#include "shell/error.hpp"

namespace shell {

class App;

// Something the page can use: a named bundle of page commands and page scripts.
class Service {
 public:
  virtual ~Service() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  // Runs once while the application is built, before the event loop starts.
  virtual Result<void> initialize(App& app) = 0;
};

// ExitRequested: the last window has closed (an application may keep the loop alive).
// Exit: the loop has ended with `exit_code`, and the process ends next.
enum class RunEventKind { ExitRequested, Exit };

struct RunEvent {
  RunEventKind kind;
  int exit_code = 0;
  bool prevent_exit = false;  // an ExitRequested handler may set it to keep the loop alive
};

using SetupStep = std::function<Result<void>(App&)>;
using RunEventCallback = std::function<void(App&, RunEvent&)>;

class Builder {
 public:
  Builder();
  ~Builder();
  Builder(Builder&&) noexcept;
  Builder& operator=(Builder&&) noexcept;

  // A service registered under a name already registered replaces the earlier one.
  Builder& service(std::unique_ptr<Service> service);
  Builder& setup(SetupStep step);
  Builder& on_run_event(RunEventCallback callback);

  [[nodiscard]] std::size_t service_count() const noexcept;
  [[nodiscard]] const Service* find_service(std::string_view name) const noexcept;

  // Builds the application and enters its event loop, which ends the process. Returns only
  // when the application cannot be built.
  [[nodiscard]] Error run(Context context) &&;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace shell
