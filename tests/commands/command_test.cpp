/*
 * Runs single commands through the dispatcher and compares the JSON answer or the error text. The
 * row function ties a command's name, mode and argument keys to a lambda, whose parameter types
 * decide what each argument may be. The call helper gives every run a desktop that does nothing
 * and waits for the tasks, so synchronous and asynchronous commands are tested alike.
 */
#include "commands/command.h"

#include "commands/dispatcher.h"
#include "platform/tasks.h"
#include "support/testing.h"

namespace test {
namespace {

using commands::Mode;
using commands::row;

class NoDesktop : public platform::Desktop {
  std::optional<std::string> clipboard_text() override { return std::nullopt; }
  Result<> launch_url(const std::string&) override { return {}; }
  Result<> launch_path(const fs::path&) override { return {}; }
  Result<> show_in_folder(const fs::path&) override { return {}; }
};

/// The answer's JSON text, or the error.
std::string call(const commands::Command& command, std::string_view args) {
  NoDesktop desktop;
  std::string outcome;
  lib::run_command(command,
                   {command.name, Json::parse(args), desktop,
                    [&](const Result<std::string>& answer) { outcome = answer ? *answer : answer.error(); }});
  // The answer may arrive from another thread and is written through a reference to a local, so
  // nothing may still be running when this function returns.
  tasks::wait_for_all();
  return outcome;
}

TEST(Command, ReadsItsArgumentsInOrderAndReportsTheFirstFault) {
  // Keys are matched to the lambda's parameters by position. An optional one may be absent or
  // null; the plain Json one accepts null but must be present.
  const auto command =
      row("c", Mode::Async, {"id", "page", "ids", "force", "obj"},
          [](const std::string& id, std::optional<std::uint32_t> page,
             const std::optional<std::vector<std::string>>& ids, std::optional<bool> force, const Json& obj) {
            return Json::array({id, json::or_null(page), json::or_null(ids), json::or_null(force), obj});
          });
  const auto fault = [](std::string_view key, std::string_view reason) {
    return fmt::format("invalid args `{}` for command `c`: {}", key, reason);
  };
  // The limit of u32 is tried from both sides: 4294967295 passes and 4294967296 does not. A
  // fraction is refused even when its value is whole, as 2.0 is. Where both id and page are wrong,
  // only id is reported, since it comes first.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"id": "a", "page": null, "obj": null, "other": 1})", R"(["a",null,null,null,null])"},
      {R"({"id": "a", "page": 4294967295, "ids": [], "force": false, "obj": [1]})",
       R"(["a",4294967295,[],false,[1]])"},
      {R"(["id"])", fault("id", "command c missing required key id")},
      {R"({"id": null, "page": "x"})", fault("id", "invalid type: null, expected a string")},
      {R"({"id": "a", "page": -1})", fault("page", "invalid value: integer `-1`, expected u32")},
      {R"({"id": "a", "page": 4294967296})",
       fault("page", "invalid value: integer `4294967296`, expected u32")},
      {R"({"id": "a", "page": 2.0})", fault("page", "invalid type: floating point `2.0`, expected u32")},
      {R"({"id": "a", "ids": "x"})", fault("ids", "invalid type: string, expected a sequence")},
      {R"({"id": "a", "ids": ["x", 1]})", fault("ids", "invalid type: integer `1`, expected a string")},
      {R"({"id": "a", "force": "true"})", fault("force", "invalid type: string, expected a boolean")},
      {R"({"id": "a"})", fault("obj", "command c missing required key obj")},
  };
  for (const auto& [args, outcome] : cases) EXPECT_EQ(call(command, args), outcome) << args;
}

TEST(Command, AnExceptionBecomesItsError) {
  // The exception is thrown on a different path in each mode, and both must turn it into an
  // answer. The command takes no arguments, so null will do for them.
  for (const Mode mode : {Mode::Sync, Mode::Async}) {
    EXPECT_EQ(call(row("c", mode, [] { throw std::runtime_error("broken"); }), "null"), "내부 오류: broken");
  }
}

}  // namespace
}  // namespace test
