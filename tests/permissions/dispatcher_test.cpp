// The bridge's dispatcher: nothing runs before the check, refusals carry the exact text,
// modules the shell does not have and malformed messages fail cleanly.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bridge/args.hpp"
#include "bridge/dispatcher.hpp"
#include "generated/app_permissions.hpp"

namespace {

using nlohmann::json;
using shell::bridge::Caller;
using shell::bridge::Dispatcher;
using shell::bridge::Reply;

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    for (const char* op : {"get-title", "set-title", "close"}) {
      dispatcher_.add("window", op, [this, op](const json& args, const Caller& c) -> Reply {
        ++runs_[op];
        seen_url_ = c.page.href();
        if (args.contains("fail")) return std::unexpected("it failed");
        (void)shell::bridge::optional_arg<int>(args, "number");
        return std::string("ran ") + op;
      });
    }
    dispatcher_.add("opener", "open-url", [this](const json&, const Caller&) -> Reply {
      ++runs_["open-url"];
      return nullptr;
    });
  }

  static std::string message(const std::string& op, const std::string& url,
                             json args = json::object()) {
    return json{{"operation", op}, {"args", args}, {"url", url}, {"top", true}}.dump();
  }

  shell::PermissionAuthority authority_{generated::app_permissions()};
  Dispatcher dispatcher_{authority_};
  std::map<std::string, int> runs_;
  std::string seen_url_;
};

TEST_F(DispatcherTest, AnswersOrRefusesAndRunsNothingRefused) {
  struct Case {
    std::string op, url, window;
    const char* result;  // nullptr: the refusal text
  };
  const Case cases[] = {
      {"window:get-title", "app://local/index.html", "main", "ran get-title"},
      {"window:set-title", "app://local/index.html", "main", nullptr},
      {"window:close", "app://local/index.html", "main", nullptr},
      {"opener:open-url", "app://local/index.html", "main", nullptr},
      {"window:get-title", "https://panel.vornak.es/dashboard/", "main", nullptr},
      {"opener:open-url", "https://panel.vornak.es/dashboard/", "main", nullptr},
      {"window:get-title", "app://local/index.html", "other", nullptr},
      {"window:get-title", "not a url", "main", nullptr},
  };
  for (const auto& c : cases) {
    const auto reply = dispatcher_.dispatch(message(c.op, c.url), c.window, c.window);
    if (c.result) {
      ASSERT_TRUE(reply.has_value()) << c.op << " " << c.url;
      EXPECT_EQ(*reply, c.result);
    } else {
      ASSERT_FALSE(reply.has_value()) << c.op << " " << c.url;
      EXPECT_EQ(reply.error(), "Command " + c.op + " not allowed by ACL");
    }
  }
  EXPECT_EQ(runs_["get-title"], 1);
  EXPECT_EQ(runs_["set-title"], 0);
  EXPECT_EQ(runs_["close"], 0);
  EXPECT_EQ(runs_["open-url"], 0);
}

TEST_F(DispatcherTest, GrantedOperationOfAModuleTheShellLacksIsNotFound) {
  const auto reply = dispatcher_.dispatch(message("tray:create", "app://local/"), "main", "main");
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "service not found: tray");
  // Refused before the missing module matters.
  const auto remote =
      dispatcher_.dispatch(message("tray:create", "https://x.example/"), "main", "main");
  ASSERT_FALSE(remote.has_value());
  EXPECT_EQ(remote.error(), "Command tray:create not allowed by ACL");
}

TEST_F(DispatcherTest, MalformedMessagesAndArguments) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"", "malformed bridge message"},
      {"[1,2]", "malformed bridge message"},
      {R"({"operation":"window:get-title","url":"app://local/"})", "malformed bridge message"},
      {R"({"operation":7,"url":"app://local/","top":true})", "malformed bridge message"},
      {R"({"operation":"window:get-title","url":"app://local/","top":true,"args":[1]})",
       "the arguments must be an object"},
      {message("window:get-title", "app://local/", {{"number", "seven"}}),
       "window:get-title: argument \"number\" has the wrong type"},
      {message("window:get-title", "app://local/", {{"fail", true}}), "it failed"},
  };
  for (const auto& c : cases) {
    const auto reply = dispatcher_.dispatch(c.text, "main", "main");
    ASSERT_FALSE(reply.has_value()) << c.text;
    EXPECT_EQ(reply.error(), c.error) << c.text;
  }
}

TEST_F(DispatcherTest, PageUrlComesFromTheRelayFieldOnly) {
  // A page may put anything into its arguments; only the relay's "url" counts.
  auto forged = json::parse(message("window:get-title", "https://evil.example/"));
  forged["args"] = {{"url", "app://local/"}};
  forged["page"] = "app://local/";
  const auto reply = dispatcher_.dispatch(forged.dump(), "main", "main");
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Command window:get-title not allowed by ACL");
  EXPECT_EQ(runs_["get-title"], 0);
}

}  // namespace
