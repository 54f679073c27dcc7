// Building a window whose client area is one web view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "shell/error.hpp"
#include "url/url.hpp"

namespace shell {

class App;

struct ExternalUrl {
  url::Url url;
};
struct LocalPath {
  std::string path;  // on the application's local origin, e.g. "/index.html"
};
using WindowContent = std::variant<ExternalUrl, LocalPath>;

// Called on the main thread before each top-level navigation of the web view, with the target
// parsed; false cancels it. Navigations inside frames never reach it, and a target that does
// not parse goes ahead without a call.
using NavigationHook = std::function<bool(const url::Url&)>;

// Whether the web view accepts a download from an address, a sign-in (HTTP authentication)
// challenge of its server, or its request for a permission (notifications, camera, location
// ...). It must only answer: unlike the navigation hook, it is asked about addresses the user
// never chose. Without one, every address is accepted.
using TrustCheck = std::function<bool(const url::Url&)>;

// A handle to a built window. Dropping it releases the handle; the shell keeps the window.
class Window {
 public:
  explicit Window(std::string label) : label_(std::move(label)) {}
  [[nodiscard]] const std::string& label() const noexcept { return label_; }

 private:
  std::string label_;
};

class WindowBuilder {
 public:
  WindowBuilder(App& app, std::string label, WindowContent content);
  WindowBuilder& title(std::string title);
  // Client-area size in logical pixels.
  WindowBuilder& inner_size(double width, double height);
  WindowBuilder& min_inner_size(double width, double height);
  // Replaces any hook set before.
  WindowBuilder& on_navigation(NavigationHook hook);
  // Replaces any check set before.
  WindowBuilder& trust(TrustCheck check);
  [[nodiscard]] Result<Window> build() &&;

 private:
  App& app_;
  std::string label_;
  WindowContent content_;
  std::string title_;
  double width_ = 800.0, height_ = 600.0;
  std::optional<std::pair<double, double>> min_size_;
  NavigationHook hook_;
  TrustCheck trust_;
};

}  // namespace shell
