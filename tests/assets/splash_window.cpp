// A test-only program on the shell: one window on the application's local origin (the splash
// page, by default) or on the address given as the only argument, with the baked-in assets and
// the default window icon. The product never shows the splash page; this lets the tests look
// at it.
#include <cstdio>
#include <string>
#include <utility>

#include "generated/app_assets.hpp"
#include "generated/window_artwork.hpp"
#include "shell/builder.hpp"
#include "shell/icon.hpp"
#include "shell/window.hpp"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: splash_window [ADDRESS]\n", stderr);
    return 2;
  }
  shell::WindowContent content = shell::LocalPath{"/"};
  if (argc == 2) {
    auto address = url::parse(argv[1]);
    if (!address) {
      std::fprintf(stderr, "splash_window: not an address: %s\n", argv[1]);
      return 2;
    }
    content = shell::ExternalUrl{std::move(*address)};
  }

  shell::Context context;
  context.config.product_name = "Splash Test";
  context.config.identifier = "test.shell.splash";
  context.assets = shell::make_embedded_assets(app_assets::table());
  context.default_window_icon = shell::default_window_icon(window_artwork::bytes());

  shell::Builder builder;
  builder.setup([&content](shell::App& app) -> shell::Result<void> {
    shell::WindowBuilder window_builder(app, "splash", std::move(content));
    window_builder.title("Splash Test").inner_size(800, 600);
    auto window = std::move(window_builder).build();
    if (!window) return std::unexpected(window.error());
    return {};
  });
  const shell::Error error = std::move(builder).run(std::move(context));
  std::fprintf(stderr, "splash_window: %s\n", error.message().c_str());
  return 1;
}
