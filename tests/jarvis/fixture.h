#pragma once

#include <optional>

#include "support/chat_peer.h"
#include "support/collections.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {

/// A backend without sample data whose OpenAI is `llm`.
class AssistantTest : public testing::Test {
 protected:
  static constexpr const char* CLIPBOARD = "볼트 100개 견적 부탁드립니다";

  explicit AssistantTest(ChatPeer::Responder responder = nullptr) : llm(std::move(responder)) {
    opt_out_of_samples();
    llm.configure("openai");
  }

  /// Starts with the first call, so that a test can lay out the files before.
  Driver& app() {
    if (!app_) app_.emplace(Driver::Options{.environment = {{"TALLYDESK_DRIVE_CLIPBOARD", CLIPBOARD}}});
    return *app_;
  }

  Json run(const std::string& request = "부탁해") { return app().ok("jarvis_run", {{"userText", request}}); }

  /// The step that tells how the call ended. `completion` answers a tool that asks the model itself.
  Json call(const ToolCall& tool, const std::optional<PeerAnswer>& completion = std::nullopt) {
    llm.will_answer(chat_tool_calls({tool}));
    if (completion) llm.will_answer(*completion);
    llm.will_answer(chat_text("끝"));
    return run()["steps"][1];
  }

  /// The last tool result as the model was given it.
  Json told() const { return json::parse(llm.last_call().said_by("tool")).value(); }

  ChatPeer llm;

 private:
  std::optional<Driver> app_;
};

inline const Json DRAFT = R"({"title": "볼트 견적", "summary": "볼트 100개", "reply": "감사합니다",
                              "items": [{"name": "볼트", "qty": 100, "unitPrice": 50}]})"_json;

}  // namespace test
