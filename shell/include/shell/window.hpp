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

// The address a web view loads for `content`: an external page's own, an asset's on the local
// origin.
[[nodiscard]] std::string content_address(const WindowContent& content);

// Called on the main thread before each top-level navigation of the web view, with the target
// parsed; false cancels it. Navigations inside frames never reach it, and a target that does
// not parse is cancelled without a call (and handed to no one).
using NavigationHook = std::function<bool(const url::Url&)>;

// How far a window trusts an origin that asks for more than showing a page: a frame or page
// showing a script dialog, asking for HTTP credentials or for a permission, starting a
// download or launching another application.
enum class OriginTrust {
  Service,    // trusted wherever it appears: the top document or any frame
  Partner,    // trusted only as the window's top document
  Untrusted,  // trusted nowhere
};

// Called on the main thread with an origin (scheme, host and port, as a URL). It must only
// answer: unlike the navigation hook, it is asked about addresses the user never chose. Opaque
// origins (data:, about:, sandboxed frames) are untrusted without a call; a window without a
// classifier treats every origin as the service.
using OriginClassifier = std::function<OriginTrust(const url::Url&)>;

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
  // Replaces any classifier set before.
  WindowBuilder& classify_origins(OriginClassifier classifier);
  [[nodiscard]] Result<Window> build() &&;

 private:
  App& app_;
  std::string label_;
  WindowContent content_;
  std::string title_;
  double width_ = 800.0, height_ = 600.0;
  std::optional<std::pair<double, double>> min_size_;
  NavigationHook hook_;
  OriginClassifier classify_;
};

}  // namespace shell
