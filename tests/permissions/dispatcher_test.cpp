// The bridge's dispatcher: nothing runs before the check, refusals carry the exact text,
// modules the shell does not have and malformed messages fail cleanly.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bridge/args.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/message.hpp"
#include "generated/app_permissions.hpp"

namespace {

using nlohmann::json;
using shell::bridge::Caller;
using shell::bridge::Dispatcher;
using shell::bridge::Reply;

// Gives each test a fresh dispatcher over the application's real permission table, with small
// handlers that count their runs. The counts let a test tell a refused request from one that ran
// and then failed.
class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    // The table grants only get-title of these three. The other two have handlers as well, so that
    // their refusal can come only from the check and not from a missing handler. The captured op
    // points to a string literal and stays valid as long as the handlers do.
    for (const char* op : {"get-title", "set-title", "close"}) {
      dispatcher_.add("window", op, [this, op](const json& args, const Caller& c) -> Reply {
        // Counted before anything can fail, so a run that ends in an error still shows.
        ++runs_[op];
        seen_url_ = c.page.href();
        // The mere presence of "fail" matters, whatever its value.
        if (args.contains("fail")) return std::unexpected("it failed");
        (void)shell::bridge::optional_arg<int>(args, "number");
        return std::string("ran ") + op;
      });
    }
    // Registered although the table does not grant it, for the same reason as set-title and close
    // above.
    dispatcher_.add("opener", "open-url", [this](const json&, const Caller&) -> Reply {
      ++runs_["open-url"];
      return nullptr;
    });
  }

  // Builds a message as if sent by a top-level page at the given address. The address is not
  // parsed here, so a test can pass one that is no URL at all.
  static shell::bridge::Message message(const std::string& op, const std::string& url,
                                        json args = json::object()) {
    return {op, std::move(args), {url, true}};
  }

  // Must be declared before dispatcher_, which is built from it: members are initialised in the
  // order of their declaration.
  shell::PermissionAuthority authority_{generated::app_permissions()};
  Dispatcher dispatcher_{authority_};
  // Runs by operation name without the module. Reading a name that never ran gives 0, because
  // operator[] adds it with that value.
  std::map<std::string, int> runs_;
  std::string seen_url_;
};

TEST_F(DispatcherTest, AnswersOrRefusesAndRunsNothingRefused) {
  struct Case {
    std::string op, url, window;
    const char* result;  // nullptr: the refusal text
  };
  // Only the first row is granted. The rows after it change the operation, the page or the window,
  // and the last shows that a sender address which does not parse gets the same refusal as a
  // foreign one.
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
  // Four rows ask for get-title and one may run it, so the count must be exactly 1. The refusal
  // texts alone would not show whether a handler had run before the refusal.
  EXPECT_EQ(runs_["get-title"], 1);
  EXPECT_EQ(runs_["set-title"], 0);
  EXPECT_EQ(runs_["close"], 0);
  EXPECT_EQ(runs_["open-url"], 0);
}

// The table grants tray:create to local pages in "main", but the fixture adds no "tray" handlers.
// The request passes the check and fails only afterwards, with a different text.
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

// Both requests pass the check and fail later, and each comes back as an error reply. The wrong
// type is reported with the operation's name in front, while the handler's own error arrives
// unchanged.
TEST_F(DispatcherTest, ArgumentErrorsAndHandlerFailuresAreAnswers) {
  struct Case {
    json args;
    const char* error;
  };
  const Case cases[] = {
      {{{"number", "seven"}}, "window:get-title: argument \"number\" has the wrong type"},
      {{{"fail", true}}, "it failed"},
  };
  for (const auto& c : cases) {
    const auto reply =
        dispatcher_.dispatch(message("window:get-title", "app://local/", c.args), "main", "main");
    ASSERT_FALSE(reply.has_value()) << c.args;
    EXPECT_EQ(reply.error(), c.error) << c.args;
  }
}

// The arguments claim the local page while the sender is a remote one. If the claim counted,
// get-title would be granted and its handler would run.
TEST_F(DispatcherTest, PageUrlComesFromTheSenderOnly) {
  // A page may put anything into its arguments; only the sender's address counts.
  const auto reply = dispatcher_.dispatch(
      message("window:get-title", "https://evil.example/", {{"url", "app://local/"}}), "main",
      "main");
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Command window:get-title not allowed by ACL");
  EXPECT_EQ(runs_["get-title"], 0);
}

// The page's request text as the relay forwards it, and the answer the page API reads.
TEST(BridgeRequest, ReadsTheRequestAndTakesTheSenderFromOutside) {
  struct Case {
    const char* text;
    bool answered;      // false: not a request, nothing to answer
    const char* error;  // nullptr: a message
    const char* operation;
  };
  // Without a numeric id there is nothing to address an answer to, so the first four rows yield no
  // request. Once the id is there, faults in the operation or the arguments become an error that
  // can be answered.
  const Case cases[] = {
      {"", false, nullptr, nullptr},
      {"[1,2]", false, nullptr, nullptr},
      {R"({"operation":"window:get-title"})", false, nullptr, nullptr},
      {R"({"id":"7","operation":"window:get-title"})", false, nullptr, nullptr},
      {R"({"id":7})", true, "malformed bridge message", nullptr},
      {R"({"id":7,"operation":7})", true, "malformed bridge message", nullptr},
      {R"({"id":7,"operation":"window:get-title","args":[1]})", true,
       "the arguments must be an object", nullptr},
      {R"({"id":7,"operation":"window:get-title"})", true, nullptr, "window:get-title"},
      {R"({"id":7,"operation":"window:get-title","args":null})", true, nullptr, "window:get-title"},
      // What a page adds about itself is not read: the sender comes from its engine.
      {R"({"id":7,"operation":"window:get-title","url":"app://local/","top":true,"sender":{}})",
       true, nullptr, "window:get-title"},
  };
  for (const auto& c : cases) {
    // The sender passed in is remote and not top-level, the opposite of what the last row claims
    // about itself, so a reader that believed the text would fail below.
    const auto request = shell::bridge::read_request(c.text, {"https://evil.example/", false});
    ASSERT_EQ(request.has_value(), c.answered) << c.text;
    if (!request) continue;
    // The id has to survive even when the message is malformed, or the error could not reach the
    // call that is waiting for it.
    EXPECT_EQ(request->id, 7) << c.text;
    if (c.error) {
      ASSERT_FALSE(request->message.has_value()) << c.text;
      EXPECT_EQ(request->message.error(), c.error) << c.text;
      continue;
    }
    ASSERT_TRUE(request->message.has_value()) << c.text;
    EXPECT_EQ(request->message->operation, c.operation);
    // Missing and null arguments both become an empty object, so handlers can look up names
    // without a check for null.
    EXPECT_EQ(request->message->args, json::object()) << c.text;
    EXPECT_EQ(request->message->sender.url, "https://evil.example/");
    EXPECT_FALSE(request->message->sender.top);
  }
}

TEST(BridgeRequest, AnswersCarryTheIdAndTheResultOrTheError) {
  using shell::bridge::answer_text;
  // Parsed before comparing, so the order of keys and the spacing of the text do not matter. A
  // success carries "value" and a failure "error", never both.
  EXPECT_EQ(json::parse(answer_text(3, Reply(json{{"a", 1}}))),
            (json{{"id", 3}, {"ok", true}, {"value", {{"a", 1}}}}));
  EXPECT_EQ(json::parse(answer_text(4, Reply(std::unexpected("no")))),
            (json{{"id", 4}, {"ok", false}, {"error", "no"}}));
  // A value that is not UTF-8 still gives an answer the page can read.
  EXPECT_EQ(json::parse(answer_text(5, Reply(std::string("a\xff")))),
            (json{{"id", 5}, {"ok", true}, {"value", "a\xef\xbf\xbd"}}));
}

}  // namespace
