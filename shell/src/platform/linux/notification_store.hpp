// The user's notification answers (core/notification_answers.hpp), in the application's data
// folder, handed to the engine whenever it asks for them.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <utility>

#include "core/notification_answers.hpp"
#include "platform/linux/signal_connections.hpp"
#include "shell/window.hpp"

namespace shell::platform::gtk {

class NotificationStore {
 public:
  explicit NotificationStore(std::filesystem::path file) : answers_(std::move(file)) {}

  [[nodiscard]] core::NotificationAnswers& answers() noexcept { return answers_; }

  // Hands the remembered answers to the engine whenever it asks for them (at start and for
  // each new web process), so that a page sees its permission without asking again.
  void provide_to(WebKitWebContext* context);

  // Only the answers of origins that `classify` still lets ask (core::may_ask_permission) are
  // handed over: the engine would honour an older answer for its origin in every frame. Set
  // before the first web process starts.
  void judge_with(OriginClassifier classify) { classify_ = std::move(classify); }

 private:
  static void on_initialize(WebKitWebContext* context, gpointer self) noexcept;

  core::NotificationAnswers answers_;
  OriginClassifier classify_;
  SignalConnections signals_;  // on the web context
};

}  // namespace shell::platform::gtk
