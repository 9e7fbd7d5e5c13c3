// Choosing a provider, and its keys.
#include "llm/calls.h"
#include "support/chat_peer.h"
#include "support/testing.h"

namespace test {
namespace {

Json status_of(const std::string& provider, const std::string& mode) {
  return {{"providerId", provider}, {"provider", provider}, {"ready", mode != "none"}, {"authMode", mode}};
}

TEST(Providers, TheUsersChoiceCountsOnlyWhenItIsAllowed) {
  write_config(
      {{"llm", {{"provider", "openai"}, {"allowedProviders", Json::array({"openrouter", "openai"})}}}});
  Driver app;
  set_key(app, "openrouter", "some-key");
  for (const auto& [chosen, status] : std::vector<std::pair<Json, Json>>{
           {"openrouter", status_of("openrouter", "apikey")},
           {"velmont", status_of("openai", "none")},
           {nullptr, status_of("openai", "none")},
       }) {
    app.ok("user_state_set", {{"key", "activeProvider"}, {"value", chosen}});
    EXPECT_EQ(app.ok("llm_status"), status);
  }
  EXPECT_EQ(app.ok("llm_list_providers"), R"([
    {"id": "openrouter", "hasUserKey": true, "hasSystemKey": false, "hasOAuth": false, "hasAnyKey": true,
     "isDefault": false},
    {"id": "openai", "hasUserKey": false, "hasSystemKey": false, "hasOAuth": false, "hasAnyKey": false,
     "isDefault": true}])"_json);
}

TEST(Providers, AKeyOutlastsARestartUntilABlankOneRemovesIt) {
  {
    Driver first;
    set_key(first, "velmont", "some-key");
  }
  Driver app;
  EXPECT_EQ(app.ok("llm_status"), status_of("velmont", "apikey"));
  set_key(app, "velmont", " \t");
  EXPECT_EQ(app.ok("llm_status"), status_of("velmont", "none"));
}

TEST(Providers, TheAdministratorsKeyGoesFirstUnlessItIsEmpty) {
  ChatPeer llm([](const ChatCall&) { return chat_text("pong"); });
  for (const std::string system_key : {ChatPeer::KEY, ""}) {
    Json config = llm.config();
    config["llm"]["systemKeys"]["velmont"] = system_key;
    write_config(config);
    Driver app;
    set_key(app, "velmont", "users-key");
    ping(app);
    EXPECT_EQ(llm.last_call().http.header("authorization"),
              "Bearer " + (system_key.empty() ? "users-key" : system_key));
    EXPECT_EQ(app.ok("llm_list_providers")[0]["hasSystemKey"], !system_key.empty());
  }
}

TEST(Providers, TheAdministratorCanForbidUserKeys) {
  write_config({{"llm", {{"allowUserKey", false}}}});
  Driver app;
  for (const std::string key : {"some-key", ""}) {
    EXPECT_EQ(app.error("llm_set_key", {{"providerId", "velmont"}, {"key", key}}),
              "관리자 설정으로 사용자 키 입력이 비활성화되어 있습니다.");
  }
  EXPECT_EQ(app.ok("llm_status")["ready"], false);
}

TEST(Clipboard, GivesTheFirstWholeKeyOrItsText) {
  const std::string key = "sk-proj-0123456789abcdefghij";
  const Json none = {{"ok", false}, {"reason", "no-key-in-clipboard"}};
  for (const auto& [copied, picked] : std::vector<std::pair<std::string, Json>>{
           {"sk-short 키: \"" + key + "\", " + key + "2", {{"ok", true}, {"key", key}}},
           {"ta" + key, none},
           {" \n", none},
       }) {
    Driver app({.environment = {{"TALLYDESK_DRIVE_CLIPBOARD", copied}}});
    EXPECT_EQ(app.ok("llm_authflow_pick_from_clipboard"), picked);
    EXPECT_EQ(app.ok("llm_codex_pick_from_clipboard"), Json({{"ok", copied != " \n"}, {"text", copied}}));
  }
}

}  // namespace
}  // namespace test
