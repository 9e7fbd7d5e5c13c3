// What the callers of the completion call put in and get out, which no command shows in full.
#include "core/build_settings.h"
#include "llm/account.h"
#include "llm/event_stream.h"
#include "llm/llm.h"
#include "llm/openai.h"
#include "store/credentials.h"
#include "support/account_peers.h"
#include "support/chat_peer.h"
#include "support/testing.h"

namespace test {
namespace {

using testing::Pair;

class RequestForm : public testing::Test {
 protected:
  void SetUp() override {
    build::replace_settings({.openrouterUrl = chat.base_url(), .accountUrl = backend.url()});
    ASSERT_TRUE(credentials::init());
  }

  static void sign_in() {
    ASSERT_TRUE(llm::account::store({.access_token = "access-1", .chatgpt_account_id = "acct-1"}));
  }

  static Result<llm::ChatResponse> converse(const std::string& provider) {
    return llm::complete({.messages = {{"user", "볼트"}, {"assistant", "몇 개?"}, {"system", "짧게"}},
                          .provider = provider,
                          .model = "chosen",
                          .system = "견적 담당",
                          .temperature = 0.2,
                          .json_mode = true});
  }

  ChatPeer chat;
  AccountPeer backend;
};

TEST_F(RequestForm, WithAKey) {
  ASSERT_TRUE(llm::set_user_key("openrouter", ChatPeer::KEY));
  chat.will_answer(chat_message({{"content", "{\"수량\""}}, "length"));
  const auto answer = converse("openrouter");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->content, "{\"수량\"");
  EXPECT_EQ(answer->finish_reason, "length");
  EXPECT_EQ(answer->provider, "openrouter");
  EXPECT_EQ(answer->auth_mode, "apikey");
  EXPECT_THAT(chat.last_call().http.body, EndsWith(R"("temperature":0.2})"));
  EXPECT_EQ(chat.last_call().body, R"({
    "model": "chosen", "max_tokens": 1500, "temperature": 0.2, "response_format": {"type": "json_object"},
    "messages": [{"role": "system", "content": "견적 담당"}, {"role": "user", "content": "볼트"},
                 {"role": "assistant", "content": "몇 개?"}, {"role": "system", "content": "짧게"}]})"_json);

  chat.will_answer(chat_message({{"content", nullptr}}));
  EXPECT_EQ(converse("openrouter").value().content, "");
}

TEST_F(RequestForm, WithAnAccount) {
  sign_in();
  backend.answer_with(event_stream({{{"type", "response.reasoning_summary_text.delta"}, {"delta", "음"}},
                                    text_delta("견적 "),
                                    text_delta("완료 🙂"),
                                    response_completed(),
                                    text_delta("late")}));
  const auto answer = converse("openai");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->content, "견적 완료 🙂");
  EXPECT_EQ(answer->auth_mode, "oauth");
  EXPECT_EQ(backend.requests().at(0).json(), R"({
    "model": "chosen", "stream": true, "store": false,
    "instructions": "견적 담당\n\n짧게\n\nAnswer with one JSON object and nothing else.",
    "input": [{"type": "message", "role": "user", "content": [{"type": "input_text", "text": "볼트"}]},
              {"type": "message", "role": "assistant", "content": [{"type": "output_text", "text": "몇 개?"}]}]
  })"_json);
}

TEST_F(RequestForm, AnAccountsAnswerThatStoppedShortKeepsItsText) {
  sign_in();
  Json filtered = response_incomplete();
  filtered["response"]["incomplete_details"]["reason"] = "content_filter";
  for (const auto& [closing, finish_reason] :
       {std::pair{response_incomplete(), "length"}, std::pair{filtered, "content_filter"}}) {
    backend.answer_with(event_stream({text_delta("{\"수량\""), closing}));
    const auto answer = converse("openai");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->content, "{\"수량\"");
    EXPECT_EQ(answer->finish_reason, finish_reason);
    EXPECT_EQ(answer->usage["total_tokens"], 17);
  }
}

TEST_F(RequestForm, AnAccountIsGivenAModelThatItServes) {
  sign_in();
  ASSERT_TRUE(llm::complete({.messages = {{"user", "볼트"}}, .provider = "openai"}));
  EXPECT_EQ(backend.requests().at(0).json()["model"], "gpt-5.4");
}

TEST_F(RequestForm, AgentHeadersPreferTheAccountToTheKey) {
  const auto content_type = Pair("Content-Type", "application/json");
  EXPECT_EQ(error_of(llm::openai::agent_auth_headers()), "OpenAI 인증이 설정되지 않았습니다.");
  ASSERT_TRUE(llm::set_user_key("openai", "some-key\n"));
  EXPECT_EQ(error_of(llm::openai::agent_auth_headers()), "failed to parse header value");
  ASSERT_TRUE(llm::set_user_key("openai", "some-key"));
  EXPECT_THAT(llm::openai::agent_auth_headers().value(),
              ElementsAre(content_type, Pair("Authorization", "Bearer some-key")));
  sign_in();
  EXPECT_THAT(llm::openai::agent_auth_headers().value(),
              ElementsAre(content_type, Pair("Authorization", "Bearer access-1"),
                          Pair("chatgpt-account-id", "acct-1"), Pair("OpenAI-Beta", "responses-2024-12-17")));
}

TEST(EventStream, ReadsTheSameEventsWhereverTheBytesAreSplit) {
  const std::string bytes =
      "\xEF\xBB\xBF"
      "data: 첫\n\n: comment\n\nevent: a\r\ndata: 한\r\ndata:글\r\n\r\ndata:  둘\r\rdata: "
      "unfinished\n";
  for (size_t split = 0; split <= bytes.size(); ++split) {
    llm::EventStream stream;
    std::vector<std::string> events = stream.feed(bytes.substr(0, split));
    for (std::string& event : stream.feed(bytes.substr(split))) events.push_back(std::move(event));
    EXPECT_THAT(events, ElementsAre("첫", "한\n글", " 둘")) << split;
  }
}

}  // namespace
}  // namespace test
