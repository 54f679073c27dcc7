/*
 * Turns the constants of the generated identity and permission headers, together with the asset
 * table and artwork the caller passes in, into one shell::Context. The entry point fills the
 * context member by member, taking the configuration and the package information from two local
 * helpers. The version text goes into both, but only the package information parses it, so a
 * malformed one surfaces there as an exception.
 */
#include "app_context.hpp"

#include <stdexcept>
#include <string>

#include "generated/app_identity.hpp"
#include "generated/app_permissions.hpp"
#include "shell/icon.hpp"

namespace vornak {

namespace {

shell::Config make_config() {
  shell::Config config;
  config.product_name = identity::PRODUCT_NAME;
  config.main_binary_name = std::nullopt;
  config.version = identity::VERSION;
  config.identifier = identity::IDENTIFIER;

  // The one window is built in code by the setup step; no policy is added to any page; the
  // pages get no local-file protocol and no global scripting object.
  config.app.windows = {};
  config.app.security = shell::SecurityConfig{};
  config.app.tray = std::nullopt;
  config.app.global_object = false;

  config.build.frontend_dist = std::string(identity::FRONTEND_DIST);
  config.build.dev_url = std::nullopt;

  // Filled from the whole generated range, so a change in the number of icons there needs no edit
  // here.
  config.bundle.icons.assign(identity::ICONS.begin(), identity::ICONS.end());
  config.bundle.windows.webview_install_mode = shell::WebviewInstallMode{
      .kind = identity::WEBVIEW_INSTALL_KIND,
      .silent = identity::WEBVIEW_INSTALL_SILENT,
      .fixed_runtime_path = std::string(identity::WEBVIEW_FIXED_RUNTIME_PATH)};

  config.modules = {};
  return config;
}

shell::PackageInfo make_package_info() {
  // The result holds a version only when the text parsed, so it is tested before the dereference
  // below; the exception quotes the rejected text to make the report useful.
  auto version = shell::parse_semver(identity::VERSION);
  if (!version) {
    throw std::invalid_argument("the version \"" + std::string(identity::VERSION) +
                                "\" is not a semantic version");
  }
  return shell::PackageInfo{
      .name = std::string(identity::PRODUCT_NAME),
      .version = *version,
      .authors = "",
      .description = std::string(identity::DESCRIPTION),
      .package_name = std::string(identity::PACKAGE_NAME),
  };
}

}  // namespace

shell::Context build_application_context(shell::AssetTable assets,
                                         std::span<const std::uint8_t> window_artwork) {
  shell::Context context;
  context.config = make_config();
  context.assets = shell::make_embedded_assets(assets);
  context.default_window_icon = shell::default_window_icon(window_artwork);
  context.app_icon = std::nullopt;
  // May throw on the version text; the partly filled context is then destroyed and the caller gets
  // none.
  context.package_info = make_package_info();
  context.authority = shell::PermissionAuthority(generated::app_permissions());
  context.global_object_scripts = {};
  return context;
}

}  // namespace vornak
