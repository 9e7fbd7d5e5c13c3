// The completion call and the model list, for providers that are used with an API key.
#include <latch>

#include "llm/calls.h"
#include "llm/wire.h"
#include "support/chat_peer.h"
#include "support/testing.h"
#include "support/untrusted_peer.h"

namespace test {
namespace {

using testing::AllOf;

PeerAnswer pong(const ChatCall&) {
  return chat_text("pong");
}

TEST(Completion, ReachesEachProviderWithItsKeyAndItsBuiltInModel) {
  ChatPeer llm(pong);
  write_config(
      {{"llm", {{"openai", {{"baseUrl", llm.base_url()}}}, {"velmont", {{"baseUrl", llm.base_url()}}}}}});
  Driver app({.settings = {{"openrouterUrl", llm.base_url()}}});

  for (const auto& [provider, model] : std::map<std::string, std::string>{
           {"velmont", "velmont-default"}, {"openai", "gpt-4o-mini"}, {"openrouter", "openai/gpt-4o-mini"}}) {
    SCOPED_TRACE(provider);
    EXPECT_THAT(error_in(ping(app, provider)), HasSubstr("설정되지 않았습니다"));
    llm.accept("key-of-" + provider);
    set_key(app, provider, "key-of-" + provider);

    Json answer = ping(app, provider);
    EXPECT_EQ(answer["model"], "peer-model") << answer;
    EXPECT_EQ(answer["usage"]["total_tokens"], 17);
    EXPECT_TRUE(answer["latencyMs"].is_number_integer());
    EXPECT_EQ(llm.last_call().http.header("authorization"), "Bearer key-of-" + provider);
    EXPECT_EQ(llm.last_call().http.body, R"({"max_tokens":5,"messages":[{"content":"ping","role":"user"}],)"
                                         R"("model":")" +
                                             model + R"(","temperature":0.3})");
    EXPECT_EQ(verify(app, provider)["models"], Json::array({"peer-large", "peer-small"}));
  }
  EXPECT_THAT(llm.calls(), SizeIs(3));
}

TEST(Completion, TakesTheUsersModelThenTheConfiguredOne) {
  ChatPeer llm(pong);
  Json config = llm.config();
  config["llm"]["defaultModels"] = {{"velmont", "configured"}};
  write_config(config);
  Driver app;
  for (const auto& [chosen, sent] : std::vector<std::pair<Json, std::string>>{
           {"chosen", "chosen"}, {"", "configured"}, {7, "configured"}}) {
    app.ok("user_state_set", {{"key", "velmontModel"}, {"value", chosen}});
    ping(app);
    EXPECT_EQ(llm.last_call().body["model"], sent) << chosen;
  }
}

TEST(Completion, SendsOpenAiItselfOnlyTheOptionsThatItTakes) {
  ChatPeer llm(pong);
  Json config = llm.config("openai");
  config["llm"]["openai"]["baseUrl"] = "http://api.openai.com/v1";
  config["llm"]["velmont"]["baseUrl"] = llm.base_url();
  config["llm"]["systemKeys"]["velmont"] = ChatPeer::KEY;
  write_config(config);
  Driver app({.environment = {{"http_proxy", llm.base_url()}, {"no_proxy", "localhost"}}});

  // The test call's cap is 5; a reasoning model at OpenAI's own address also gets room to think.
  const struct {
    std::string provider;
    std::string model;
    std::string limit_key;
    int limit;
  } cases[] = {
      {"openai", "gpt-4o-mini", "max_completion_tokens", 5},
      {"openai", "gpt-4.1", "max_completion_tokens", 5},
      {"openai", "o1", "max_completion_tokens", 25'005},
      {"openai", "o3-mini", "max_completion_tokens", 25'005},
      {"openai", "o4-mini", "max_completion_tokens", 25'005},
      {"openai", "gpt-5.4", "max_completion_tokens", 25'005},
      {"openai", "gpt-10", "max_completion_tokens", 25'005},
      {"velmont", "gpt-5.4", "max_tokens", 5},
      {"velmont", "o3-mini", "max_tokens", 5},
  };
  for (const auto& [provider, model, limit_key, limit] : cases) {
    SCOPED_TRACE(provider + " " + model);
    app.ok("user_state_set", {{"key", provider + "Model"}, {"value", model}});
    EXPECT_EQ(error_in(ping(app, provider)), NO_ERROR);
    const Json sent = llm.last_call().body;
    EXPECT_EQ(sent[limit_key], limit);
    EXPECT_EQ(sent.contains("temperature"), provider == "velmont" || model.starts_with("gpt-4"));
  }
}

TEST(Completion, ExplainsEveryBadAnswerAndNeverRetries) {
  const struct {
    PeerAnswer answer;
    std::string lead;
    std::string ending;
  } cases[] = {
      {chat_error(400, "too long"), "요청이 거부", "(HTTP 400) — too long"},
      {chat_error(401, "revoked"), "인증에 실패", "(HTTP 401) — revoked"},
      {PeerAnswer::of_json({{"detail", "region"}}, 403), "접근이 거부", "(HTTP 403) — region"},
      {PeerAnswer::of_json({{"error", "no model"}}, 404), "찾을 수 없습니다", "(HTTP 404) — no model"},
      {{.status = 429, .body = "slow down\xFF\n"}, "한도를 초과", "(HTTP 429) — slow down\uFFFD"},
      {{.status = 502, .body = "<html>Bad Gateway</html>"}, "서버에 문제", "(HTTP 502)"},
      {chat_error(200, "upstream down"), "응답 생성에 실패", "— upstream down"},
      {{.body = R"({"choices": [{"error": {"message": "overloaded"}}]})"},
       "응답 생성에 실패",
       "— overloaded"},
      {{.body = "<html>"}, "응답을 읽지 못했습니다", "line 1 column 1)"},
      {{.body = std::string(100'000, '[')}, "응답을 읽지 못했습니다", ")"},
      {{.body = R"({"choices": []})"}, "응답을 읽지 못했습니다", "(choices 없음)"},
      {{.body = "[]"}, "응답을 읽지 못했습니다", "(choices 없음)"},
      {{.body = R"({"choices": [)", .breaks_off = true}, "통신에 실패", ")"},
  };
  ChatPeer llm;
  llm.configure();
  Driver app;
  for (const auto& [answer, lead, ending] : cases) {
    llm.will_answer(answer);
    EXPECT_THAT(error_in(ping(app)), AllOf(HasSubstr(lead), EndsWith(ending)));
  }
  EXPECT_THAT(llm.calls(), SizeIs(std::size(cases)));
}

TEST(Completion, ExplainsWhyNothingCouldBeSent) {
  Driver app({.settings = {{"openrouterUrl", DEAD_URL}}});
  set_key(app, "velmont", "some-key");
  set_key(app, "openrouter", "some-key");
  for (const auto ask : {ping, verify}) {
    EXPECT_THAT(error_in(ask(app, "velmont")), HasSubstr("엔드포인트가 설정되지 않았습니다"));
    EXPECT_THAT(error_in(ask(app, "openrouter")), HasSubstr("연결하지 못했습니다"));
    EXPECT_EQ(error_in(ask(app, "openai")), "OpenAI 인증이 설정되지 않았습니다.");
  }
  EXPECT_EQ(verify(app, "other"), Json({{"ok", false}, {"error", "unknown provider"}}));
  EXPECT_EQ(error_in(ping(app, "other")), "알 수 없는 프로바이더: other");

  set_key(app, "openrouter", "some-key\r\nX-Added: 1");
  EXPECT_THAT(error_in(ping(app, "openrouter")), HasSubstr("failed to parse header value"));
}

TEST(Completion, GivesUpOnASilentProvider) {
  std::latch released(1);
  const HttpPeer silent([&released](const PeerRequest&) {
    released.wait();
    return PeerAnswer();
  });
  const auto answer =
      llm::wire::send("openai", {.url = silent.url(), .timeout = std::chrono::milliseconds(50)});
  released.count_down();
  EXPECT_THAT(error_of(answer), HasSubstr("응답 시간이 초과"));
}

TEST(Completion, FollowsNoRedirect) {
  const HttpPeer elsewhere([](const PeerRequest&) { return chat_text("pong"); });
  ChatPeer llm;
  llm.configure();
  llm.will_answer({.status = 307, .headers = {{"Location", elsewhere.url("/v1/chat/completions")}}});
  Driver app;
  EXPECT_THAT(error_in(ping(app)), HasSubstr("HTTP 307"));
  EXPECT_THAT(elsewhere.requests(), IsEmpty());
}

TEST(Completion, TrustsNoSelfSignedCertificate) {
  const UntrustedPeer impostor;
  Driver app({.settings = {{"openrouterUrl", impostor.url()}}});
  set_key(app, "openrouter", "some-key");
  EXPECT_THAT(error_in(ping(app, "openrouter")), AllOf(HasSubstr("보안 연결"), HasSubstr("certificate")));
}

TEST(ModelList, AnAnswerWithoutAListIsNoProofOfAConnection) {
  const HttpPeer other([](const PeerRequest&) { return PeerAnswer{.body = R"({"status": "up"})"}; });
  Driver app({.settings = {{"openrouterUrl", other.url()}}});
  set_key(app, "openrouter", "some-key");
  EXPECT_THAT(error_in(verify(app, "openrouter")), HasSubstr("모델 목록 없음"));
}

}  // namespace
}  // namespace test
