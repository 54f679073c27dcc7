#include "shell/builder.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "shell/app.hpp"
#include "shell/fatal.hpp"
#include "shell/window.hpp"
#include "url/url.hpp"

namespace shell {

struct Builder::State {
  std::vector<std::unique_ptr<Service>> services;
  SetupStep setup;
  RunEventCallback on_run_event;
};

Builder::Builder() : state_(std::make_unique<State>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

Builder& Builder::service(std::unique_ptr<Service> service) {
  auto& services = state_->services;
  auto same_name = std::ranges::find_if(
      services, [&](const auto& existing) { return existing->name() == service->name(); });
  if (same_name != services.end()) {
    *same_name = std::move(service);
  } else {
    services.push_back(std::move(service));
  }
  return *this;
}

Builder& Builder::setup(SetupStep step) {
  state_->setup = std::move(step);
  return *this;
}

Builder& Builder::on_run_event(RunEventCallback callback) {
  state_->on_run_event = std::move(callback);
  return *this;
}

std::size_t Builder::service_count() const noexcept {
  return state_->services.size();
}

const Service* Builder::find_service(std::string_view name) const noexcept {
  for (const auto& s : state_->services) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

namespace {

// Windows listed in the configuration, built before the setup step runs.
Result<void> create_configured_windows(App& app) {
  for (const auto& config : app.context().config.app.windows) {
    WindowContent content = LocalPath{config.url};
    if (auto external = url::parse(config.url)) content = ExternalUrl{std::move(*external)};
    WindowBuilder builder(app, config.label, std::move(content));
    builder.title(config.title).inner_size(config.width, config.height);
    if (config.min_width && config.min_height) {
      builder.min_inner_size(*config.min_width, *config.min_height);
    }
    if (auto built = std::move(builder).build(); !built) return std::unexpected(built.error());
  }
  return {};
}

}  // namespace

Error Builder::run(Context context) && {
  // The backend keeps referring to the context it is made from: make it from the one the
  // application owns, not from this soon moved-from argument.
  App app(std::move(context), nullptr);
  // From here on a fatal report also reaches a file the user can find and send.
  set_fatal_log(platform::user_state_folder(app.context().config), app.context().config.version);
  auto backend = platform::make_backend(app.context());
  if (!backend) return backend.error();
  app.set_backend(std::move(*backend));

  for (const auto& service : state_->services) {
    if (auto initialized = service->initialize(app); !initialized) return initialized.error();
  }

  std::optional<std::string> setup_failure;
  auto& on_run_event = state_->on_run_event;
  platform::LoopCallbacks callbacks{
      .on_ready =
          [&] {
            // An exit asked for while a window was being made ends the loop as asked.
            if (auto windows = create_configured_windows(app); !windows) {
              if (!windows.error().is_exit_request()) setup_failure = windows.error().message();
            } else if (state_->setup) {
              if (auto done = state_->setup(app); !done && !done.error().is_exit_request()) {
                setup_failure = "error encountered during setup hook: " + done.error().message();
              }
            }
            if (setup_failure) app.exit(kFatalExitCode);
          },
      .keep_running_without_windows =
          [&] {
            RunEvent event{.kind = RunEventKind::ExitRequested};
            if (on_run_event) on_run_event(app, event);
            return event.prevent_exit;
          },
  };
  const int code = app.backend().run(std::move(callbacks));
  if (setup_failure) fatal("Failed to setup app: " + *setup_failure);

  RunEvent exit_event{.kind = RunEventKind::Exit, .exit_code = code};
  if (on_run_event) on_run_event(app, exit_event);
  std::fflush(nullptr);
  // The windows and the web engine go with the process; tearing them down first only costs time.
  std::_Exit(code);
}

}  // namespace shell
