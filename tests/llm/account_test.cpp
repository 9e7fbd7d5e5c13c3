// An account taken over from the Codex tool, and the backend that serves it.
#include "llm/calls.h"
#include "support/account_peers.h"
#include "support/testing.h"

namespace test {
namespace {

class Account : public testing::Test {
 protected:
  Json paste(const std::string& content) {
    return app.ok("llm_codex_import_pasted", {{"jsonText", content}});
  }

  std::string token_sent_by_ping() {
    EXPECT_EQ(error_in(ping(app, "openai")), NO_ERROR);
    return backend.requests().back().header("authorization");
  }

  const Json imported = {
      {"ok", true}, {"email", "owner@shop.example"}, {"hasAccount", true}, {"plan", "plus"}};
  AccountPeer backend;
  Driver app{{.settings = {{"accountUrl", backend.url()}}, .environment = {{"TALLYDESK_LOG", "trace"}}}};
};

TEST_F(Account, ServesInPlaceOfTheKeyUntilSignedOut) {
  app.ok("user_state_set", {{"key", "activeProvider"}, {"value", "openai"}});
  set_key(app, "openai", "some-key");
  write_file(codex_sign_in_path(), codex_sign_in("access-1"));
  Json expected = imported;
  expected["path"] = codex_sign_in_path();
  EXPECT_EQ(app.ok("llm_codex_import_tokens"), expected);

  Json info = app.ok("llm_oauth_user_info");
  EXPECT_TRUE(info["obtained_at"].is_number_integer());
  info.erase("obtained_at");
  EXPECT_EQ(info,
            R"({"email": "owner@shop.example", "chatgpt_account_id": "acct-1", "chatgpt_plan_type": "plus",
                      "source": "codex-cli", "expires_at": null})"_json);
  EXPECT_EQ(app.ok("llm_status")["authMode"], "oauth");
  EXPECT_THAT(verify(app, "openai")["models"], SizeIs(6));
  EXPECT_THAT(backend.requests(), IsEmpty());
  EXPECT_EQ(ping(app, "openai")["usage"]["total_tokens"], 17);
  EXPECT_EQ(app.ok("llm_debug_snapshot")[0]["label"], "complete-oauth-codex");

  EXPECT_EQ(app.ok("llm_oauth_sign_out"), true);
  EXPECT_EQ(app.ok("llm_oauth_user_info"), nullptr);
  EXPECT_EQ(app.ok("llm_status")["authMode"], "apikey");
  EXPECT_EQ(read_file(codex_sign_in_path()), codex_sign_in("access-1"));
  EXPECT_EQ(app.ok("llm_oauth_sign_out"), true);
}

TEST_F(Account, FollowsTheToolsFileOnlyWhenItCameFromThere) {
  write_file(codex_sign_in_path(), codex_sign_in("access-old"));
  app.ok("llm_codex_import_tokens");
  write_file(codex_sign_in_path(), codex_sign_in("access-renewed"));
  EXPECT_EQ(token_sent_by_ping(), "Bearer access-renewed");
  write_file(codex_sign_in_path(), "{\"tok");
  EXPECT_EQ(token_sent_by_ping(), "Bearer access-renewed");

  write_file(codex_sign_in_path(), codex_sign_in("access-of-somebody-else"));
  EXPECT_EQ(paste("\xEF\xBB\xBF" + codex_sign_in("access-pasted")), imported);
  EXPECT_EQ(token_sent_by_ping(), "Bearer access-pasted");
}

TEST_F(Account, AFaultyImportSaysWhyAndChangesNothing) {
  paste(codex_sign_in("access-1"));
  const Json before = app.ok("llm_oauth_user_info");
  EXPECT_EQ(app.ok("llm_codex_import_tokens")["reason"], "not-found");
  fs::create_directories(codex_sign_in_path());
  EXPECT_EQ(app.ok("llm_codex_import_tokens")["reason"], "unknown");
  fs::remove(codex_sign_in_path());

  for (const auto& [content, reason] : std::map<std::string, std::string>{
           {R"({"tokens": {"access_token": "access-secret)", "parse-error"},
           {R"({"tokens": {"access_token": ""}})", "no-access-token"},
           {R"({"OPENAI_API_KEY": "secret", "tokens": null})", "no-access-token"},
           {"[]", "no-access-token"},
       }) {
    write_file(codex_sign_in_path(), content);
    Json answer = app.ok("llm_codex_import_tokens");
    EXPECT_EQ(answer["reason"], reason);
    EXPECT_THAT(error_in(answer), Not(HasSubstr("secret")));
    EXPECT_EQ(paste(content), Json({{"ok", false}, {"error", answer["error"]}}));
  }
  EXPECT_EQ(app.ok("llm_oauth_user_info"), before);

  EXPECT_EQ(paste(R"({"tokens": {"access_token": "access-2", "id_token": "a.%%.c"}})"),
            R"({"ok": true, "email": null, "hasAccount": false, "plan": null})"_json);
}

TEST_F(Account, AVaultThatCannotBeWrittenIsReported) {
  write_file(codex_sign_in_path(), codex_sign_in("access-1"));
  app.ok("llm_codex_import_tokens");
  const BlockedWrites blocked(local_folder() / "credentials.json");
  EXPECT_THAT(app.error("llm_oauth_sign_out"), HasSubstr("os error"));
  EXPECT_EQ(app.ok("llm_codex_import_tokens")["reason"], "unknown");
  EXPECT_THAT(error_in(paste(codex_sign_in("access-2"))), HasSubstr("os error"));
}

TEST_F(Account, AStreamThatDoesNotCompleteIsAFailure) {
  PeerAnswer broken = event_stream({text_delta("half")});
  broken.breaks_off = true;
  const Json failed = {{"type", "response.failed"}, {"response", {{"error", {{"message", "no quota"}}}}}};
  const std::pair<PeerAnswer, std::string> cases[] = {
      {event_stream({text_delta("half"), failed}), "— no quota"},
      {event_stream({{{"type", "error"}, {"message", "access-1 is stale"}}}), "— [MASKED] is stale"},
      {event_stream({text_delta("half")}), "끊겼습니다"},
      {{.body = "<html>"}, "이벤트 스트림이 아닌 application/json 응답"},
      {broken, "통신에 실패"},
      {PeerAnswer::of_json({{"detail", "access-1 is over its limit"}}, 429), "(HTTP 429) — [MASKED] is over"},
  };
  paste(codex_sign_in("access-1"));
  for (const auto& [answer, error] : cases) {
    backend.answer_with(answer);
    EXPECT_THAT(error_in(ping(app, "openai")), HasSubstr(error));
  }
  const std::string shown = json::compact(app.ok("llm_debug_snapshot")) + app.trace() +
                            read_file(local_folder() / "logs/runtime.log");
  for (const std::string& secret : {std::string("access-1"), std::string("refresh-of-the-tool"), id_token()})
    EXPECT_THAT(shown, Not(HasSubstr(secret)));
}

}  // namespace
}  // namespace test
