// A test-only program on the shell: the application's own context (configuration and
// permission table) with a test page on the local origin, shown in a window whose label the
// test chooses.
//
//   bridge_probe LABEL PATH    opens PATH (e.g. "/probe.html?...") of the local origin in a
//                              window labelled LABEL
//   bridge_probe --operations  prints every operation of the shell's catalogue, one a line,
//                              each followed by a tab and "granted" when the application's
//                              table lets local pages of the window "main" use it
#include <algorithm>
#include <cstdio>
#include <string>

#include "app_context.hpp"
#include "generated/app_permissions.hpp"
#include "generated/bridge_probe_pages.hpp"
#include "permissions/catalogue.hpp"
#include "shell/app.hpp"
#include "shell/builder.hpp"
#include "shell/fatal.hpp"
#include "shell/window.hpp"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--operations") {
    const auto table = generated::app_permissions();
    for (const auto& module : shell::permissions::catalogue()) {
      for (const auto& op : module.operations) {
        const auto id = shell::permissions::operation_id(module.name, op.name);
        const bool granted = std::ranges::any_of(
            table.allowed, [&](const shell::OperationGrants& g) { return g.operation == id; });
        std::printf("%s\t%s\n", id.c_str(), granted ? "granted" : "withheld");
      }
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: bridge_probe LABEL PATH | --operations\n");
    return 2;
  }
  const std::string label = argv[1];
  const std::string path = argv[2];

  shell::Builder builder;
  builder.setup([&](shell::App& app) -> shell::Result<void> {
    shell::WindowBuilder window(app, label, shell::LocalPath{path});
    window.title("bridge probe").inner_size(800.0, 600.0);
    auto built = std::move(window).build();
    if (!built) return std::unexpected(built.error());
    return {};
  });
  auto error =
      std::move(builder).run(vornak::build_application_context(bridge_probe_pages::table(), {}));
  shell::fatal("could not start: " + error.message());
}
