/*
 * Gathers a window's options through chained setters, then build() checks the sizes, packs
 * everything into one spec and gives it to the app's backend. The setters only store, so a bad
 * size shows up as build()'s error and not earlier. A Window is returned only once the backend has
 * created its own.
 */
#include <utility>

#include "core/window_size.hpp"
#include "platform/platform.hpp"
#include "shell/app.hpp"
#include "shell/window.hpp"

namespace shell {

WindowBuilder::WindowBuilder(App& app, std::string label, WindowContent content)
    : app_(app), label_(std::move(label)), content_(std::move(content)) {}

WindowBuilder& WindowBuilder::title(std::string title) {
  title_ = std::move(title);
  return *this;
}

WindowBuilder& WindowBuilder::inner_size(double width, double height) {
  width_ = width;
  height_ = height;
  return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(double width, double height) {
  min_size_ = std::pair{width, height};
  return *this;
}

WindowBuilder& WindowBuilder::on_navigation(NavigationHook hook) {
  hook_ = std::move(hook);
  return *this;
}

WindowBuilder& WindowBuilder::classify_origins(OriginClassifier classifier) {
  classify_ = std::move(classifier);
  return *this;
}

Result<Window> WindowBuilder::build() && {
  // Checked once here, so that every backend gets the same checked sizes.
  if (auto sizes = core::check_window_sizes(width_, height_, min_size_); !sizes) {
    return std::unexpected(sizes.error());
  }
  // Title, content and hooks are moved out, which spends the builder; label_ is copied, because
  // the Window returned below still needs it after the spec has been handed over.
  platform::WindowSpec spec{
      .label = label_,
      .title = std::move(title_),
      .content = std::move(content_),
      .width = width_,
      .height = height_,
      .min_size = min_size_,
      .navigation_hook = std::move(hook_),
      .classify_origin = std::move(classify_),
      .page_scripts = app_.page_scripts(),
      .icon = &app_.context().default_window_icon,
  };
  if (auto created = app_.backend().create_window(std::move(spec)); !created) {
    return std::unexpected(created.error());
  }
  return Window(label_);
}

}  // namespace shell
