// Vornak Pro Desktop: one window on the service's dashboard.
#include <string>

#include "app_context.hpp"
#include "generated/app_assets.hpp"
#include "generated/window_artwork.hpp"
#include "main_window.hpp"
#include "shell/builder.hpp"
#include "shell/opener.hpp"
#include "startup.hpp"

int main() {
  vornak::run_start_up([] {
    shell::Builder builder;
    builder.service(shell::opener::service(/*link_clicks=*/true))
        .setup(&vornak::create_main_window);

    // Blocks until the context thread has finished, so the context is complete before the builder
    // is given away below.
    auto context = vornak::build_context_on_thread([] {
      return vornak::build_application_context(app_assets::table(), window_artwork::bytes());
    });
    // Both are moved because run_application takes them by value; it never returns, so this lambda
    // has no normal end.
    vornak::run_application(std::move(builder), std::move(context));
  });
}
