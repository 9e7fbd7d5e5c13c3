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

  /// The run's first answer, which may wait for the owner.
  Json start(const std::string& request = "부탁해") {
    return app().ok("jarvis_run", {{"userText", request}});
  }

  /// The owner's answer to the card `actionId`.
  Json decide(const Json& waiting, const Json& action_id, bool approve) {
    return app().ok("jarvis_decide",
                    {{"runId", waiting["runId"]}, {"actionId", action_id}, {"approve", approve}});
  }

  /// The run's last answer once the owner has answered `approve` to every card, first to last, with the
  /// steps of all its answers.
  Json run(const std::string& request = "부탁해", bool approve = true) {
    Json result = start(request);
    Json steps = result["steps"];
    while (result.value("reason", "") == "awaiting-approval") {
      result = decide(result, result["pending"][0]["actionId"], approve);
      for (const Json& step : result["steps"]) steps.push_back(step);
    }
    result["steps"] = std::move(steps);
    return result;
  }

  /// The step that tells how the call ended. `completion` answers a tool that asks the model itself.
  Json call(const ToolCall& tool, const std::optional<PeerAnswer>& completion = std::nullopt) {
    llm.will_answer(chat_tool_calls({tool}));
    if (completion) llm.will_answer(*completion);
    llm.will_answer(chat_text("끝"));
    return run()["steps"][1];
  }

  /// Scripts a model that drafts the request with `draft` as its answer, asks to save draft-1 with `save`
  /// laid over the reference, and then closes with `closing`.
  void will_draft_and_save(const Json& request, const Json& draft, const Json& save = Json::object(),
                           const std::string& closing = "저장했습니다.") {
    Json save_args = save;
    save_args["draftRef"] = {{"draftId", "draft-1"}};
    llm.will_answer(chat_tool_calls({{"draftQuotation", request}}));
    llm.will_answer(chat_json(draft));
    llm.will_answer(chat_tool_calls({{"saveQuotation", save_args}}));
    llm.will_answer(chat_text(closing));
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
