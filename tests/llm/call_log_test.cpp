#include "base/text.h"
#include "llm/calls.h"
#include "support/chat_peer.h"
#include "support/testing.h"

namespace test {
namespace {

class CallLog : public testing::Test {
 protected:
  CallLog() { llm.configure(); }

  ChatPeer llm;
};

TEST_F(CallLog, TiesTheEntriesOfOneCallTogether) {
  llm.will_answer(chat_text("pong"));
  llm.will_answer(chat_error(429, "slow down"));
  Driver app;
  ping(app);
  const std::string error = error_in(ping(app));

  Json log = app.ok("llm_debug_snapshot");
  std::vector<std::string> kinds;
  for (const Json& entry : log) {
    kinds.emplace_back(json::text_or(entry, "kind"));
    EXPECT_EQ(entry.at("id"), kinds.size());
    EXPECT_EQ(entry.at("provider"), "velmont");
    EXPECT_EQ(entry.at("label"), "complete-apikey");
    EXPECT_EQ(entry.at("correlation_id") == log[0]["correlation_id"], kinds.size() <= 2);
    EXPECT_EQ(entry.contains("latency_ms"), kinds.back() != "request");
  }
  ASSERT_THAT(kinds, ElementsAre("request", "response", "request", "response", "error"));
  EXPECT_THAT(json::text_or(log[0], "correlation_id"), SizeIs(8));
  EXPECT_EQ(log[0]["method"], "POST");
  EXPECT_EQ(log[0]["url"], llm.base_url() + "/chat/completions");
  EXPECT_EQ(log[0]["headers"]["Authorization"], "[MASKED]");
  EXPECT_THAT(json::text_or(log[1], "body"), HasSubstr("pong"));
  EXPECT_EQ(log[3]["status"], 429);
  EXPECT_EQ(log[4]["error"], error);
}

TEST_F(CallLog, KeepsTheNewestHundredAndNumbersOnAfterClearing) {
  Driver app;
  for (int call = 0; call < 34; ++call) ping(app);
  const Json log = app.ok("llm_debug_snapshot", {{"sinceId", nullptr}});
  ASSERT_THAT(log, SizeIs(100));
  EXPECT_EQ(log.front().at("id"), 3);
  EXPECT_EQ(app.ok("llm_debug_snapshot", {{"sinceId", 101}}), Json::array({log.back()}));
  EXPECT_THAT(app.ok("llm_debug_snapshot", {{"sinceId", 102}}), IsEmpty());
  for (const Json since_id : {-1.0, 2.5})
    EXPECT_THAT(app.error("llm_debug_snapshot", {{"sinceId", since_id}}), HasSubstr("sinceId"));

  EXPECT_EQ(app.ok("llm_debug_clear"), Json({{"ok", true}}));
  ping(app);
  EXPECT_EQ(app.ok("llm_debug_snapshot")[0]["id"], 103);
}

TEST_F(CallLog, CutsABodyBetweenCharactersAndAfterMasking) {
  llm.will_answer({.body = std::string(8191, 'x') + "한글"});
  llm.will_answer({.body = std::string(8184, 'x') + ChatPeer::KEY + "..."});
  Driver app;
  ping(app);
  ping(app);
  Json log = app.ok("llm_debug_snapshot");
  EXPECT_EQ(log[1]["body"], std::string(8191, 'x'));
  EXPECT_EQ(log[4]["body"], std::string(8184, 'x') + "[MASKED]");
}

TEST_F(CallLog, MasksEveryNameThatHoldsASecretsWordButNoCountOfTokens) {
  Json answer = json::parse(chat_text("pong").body).value();
  answer["usage"]["completion_tokens_details"] = {{"reasoning_tokens", 3}};
  Json shown = answer;
  const std::pair<std::string, Json> secrets[] = {
      {"tokens", {{"access_token", "plain-1"}, {"expires_at", 1700000000}}},
      {"refreshToken", "plain-2"},
      {"APIKey", "plain-3"},
      {"client_secret", {{"value", "plain-4"}}},
      {"pass", 1234},
      {"author", "한빛"},
      {"keywords", {"볼트"}},
      {"tokenizer", "o200k"},
      {"accesstoken", "plain-5"},
  };
  for (const auto& [name, value] : secrets) answer[name] = value;
  shown["tokens"] = {{"access_token", "[MASKED]"}, {"expires_at", 1700000000}};
  for (const char* name :
       {"refreshToken", "APIKey", "client_secret", "pass", "author", "keywords", "tokenizer", "accesstoken"})
    shown[name] = "[MASKED]";
  llm.will_answer(PeerAnswer::of_json(answer));
  Driver app;
  ping(app);

  const Json log = app.ok("llm_debug_snapshot");
  EXPECT_EQ(json::parse(json::text_or(log[0], "body")).value()["max_tokens"], 5);
  EXPECT_EQ(json::parse(json::text_or(log[1], "body")).value(), shown);
}

TEST_F(CallLog, NoSecretThatAProviderEchoesIsShownAnywhere) {
  const std::string key = ChatPeer::KEY;
  const std::vector<PeerAnswer> echoes = {
      chat_error(401, "Incorrect API key provided: " + key),
      chat_error(200, "no credit on " + key),
      chat_error(403, "you are neither sk-or-v1-4f9c27d1aaaaaaaa nor vn-4f9c27d1aaaaaaaa"),
      {.status = 500, .body = "{\"message\": \"" + text::replace_all(key, "/", "\\/")},
      PeerAnswer::of_json({{"debug", {{"api_key", "other-4f9c27d1"}}}}, 400),
      chat_text("your key is " + key),
  };
  Driver app({.environment = {{"TALLYDESK_LOG", "trace"}}});
  std::string shown;
  for (const PeerAnswer& echo : echoes) {
    llm.will_answer(echo);
    shown += json::compact(ping(app));
  }
  EXPECT_THAT(shown, HasSubstr("Incorrect API key provided: [MASKED]"));
  shown += json::compact(app.ok("llm_debug_snapshot")) + app.trace() +
           read_file(local_folder() / "logs/runtime.log");
  EXPECT_THAT(shown, Not(HasSubstr("4f9c27d1")));
}

}  // namespace
}  // namespace test
