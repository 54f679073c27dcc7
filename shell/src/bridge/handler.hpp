// A page command's handler: what the bridge runs for a request the permission table let through.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "url/url.hpp"

namespace shell::bridge {

// Who sent a request, as the engine and the backend know it.
struct Caller {
  std::string_view window_label;
  std::string_view webview_label;
  const url::Url& page;
  bool top_frame;
};

using Reply = std::expected<nlohmann::json, std::string>;
using Handler = std::function<Reply(const nlohmann::json& args, const Caller& caller)>;

}  // namespace shell::bridge
