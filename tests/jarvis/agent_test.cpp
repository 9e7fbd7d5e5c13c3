/*
 * Runs the assistant end to end through the backend's jarvis_run command against a scripted chat
 * peer, then checks the answer, its steps, the stored collections and what the peer received. Most
 * tests queue the model's replies on llm in the order in which the run will ask for them; the
 * journey instead works out each reply from the last tool result. The fixture's run approves each
 * card by default and joins the steps of all answers, so the steps compared here read as one
 * sequence. Config and state files are written before the backend that reads them starts.
 */
#include "base/text.h"
#include "fixture.h"
#include "support/account_peers.h"

namespace test {
namespace {

using Assistant = AssistantTest;

Json stopped(const std::string& reason, const std::string& kind, const std::string& text) {
  // The braces around the step object make steps an array of one; without them it would be the
  // object itself.
  return {{"ok", false}, {"reason", reason}, {"steps", {{{"kind", kind}, {"text", text}}}}};
}

/// Decides each step from the result of the one before, as a real model does.
PeerAnswer quote_for_customer(const ChatCall& call) {
  // A call without tools is draftQuotation asking the model for the draft itself. It is sorted out
  // first, because the checks below take the call for a turn of the conversation.
  if (!call.body.contains("tools")) return chat_json(DRAFT);
  const Json last = json::parse(call.said_by("tool")).value_or(Json());
  // On the first turn no tool has answered yet, so the fallback to null is what starts the search.
  if (last.is_null()) return chat_tool_calls({{"searchCustomer", {{"query", "한빛"}}}});
  if (last.contains("customers")) {
    return chat_tool_calls(
        {{"draftQuotation", {{"customerId", last["customers"][0]["id"]}, {"requestText", "볼트 100개"}}}});
  }
  if (last.contains("_draftRef"))
    return chat_tool_calls({{"saveQuotation", {{"draftRef", last["_draftRef"]}}}});
  // Whatever else came back ends the run with this text, an error included, so the final answer
  // alone does not prove a save. The test reads the store as well.
  return chat_text("저장했습니다.");
}

class AssistantJourney : public AssistantTest {
 protected:
  AssistantJourney() : AssistantTest(quote_for_customer) {}
};

TEST_F(AssistantJourney, FindsTheCustomerThenDraftsAndSaves) {
  write_collection("customers", R"([{"id": "c1", "name": "한빛정밀"}])");
  const Json result = run("한빛에 볼트 100개 견적 내줘");
  EXPECT_EQ(result["ok"], true);
  EXPECT_EQ(result["finalAnswer"], "저장했습니다.");
  const Json& steps = result["steps"];
  ASSERT_THAT(each(steps, "kind"), ElementsAre("toolStart", "toolResult", "toolStart", "toolResult",
                                               "toolStart", "toolResult", "final"));

  const Json quotations = read_collection("quotations");
  ASSERT_THAT(quotations, SizeIs(1));
  const Json& saved = quotations[0];
  EXPECT_EQ(saved["customerId"], "c1");
  EXPECT_EQ(saved["requestText"], "볼트 100개");
  // DRAFT gives no amount; it is worked out from 100 bolts at 50 won.
  EXPECT_EQ(saved["items"][0]["amount"], 5000);
  EXPECT_THAT(app().audit(),
              ElementsAre("audit.quotation CREATE: title=볼트 견적, v=1, customer=c1, by=zud"));

  // The step shows a count and names, while the model's copy of the same result also holds the
  // customers array whose id quote_for_customer passes on.
  EXPECT_EQ(steps[1], R"({"kind": "toolResult", "name": "searchCustomer", "hint": null,
                          "result": {"matchCount": 1, "names": ["한빛정밀"]}})"_json);
  EXPECT_EQ(steps[3]["result"], R"({"title": "볼트 견적", "summary": "볼트 100개", "itemCount": 1,
                                    "hasReply": true, "openQuestions": 0})"_json);
  EXPECT_EQ(steps[5]["hint"], Json({{"openQuotationId", saved["id"]}}));
  EXPECT_EQ(steps[5]["result"], Json({{"quotationId", saved["id"]},
                                      {"customerId", "c1"},
                                      {"customerName", "한빛정밀"},
                                      {"title", "볼트 견적"},
                                      {"version", 1}}));
}

TEST_F(Assistant, OffersItsToolsToTheUsersOpenAiModel) {
  // The saved activeProvider names another service, yet the run uses OpenAI and openaiModel: the
  // provider in the config decides.
  write_file(
      roaming_folder() / "user-state.json",
      R"({"activeProvider": "openrouter", "openrouterModel": "other/model", "openaiModel": "gpt-4o"})");
  llm.will_answer(chat_text("네"));
  EXPECT_EQ(run(" 안녕 "),
            R"({"ok": true, "finalAnswer": "네", "steps": [{"kind": "final", "text": "네"}]})"_json);

  const ChatCall sent = llm.last_call();
  EXPECT_THAT(sent.system(), StartsWith("당신은 \"zud\""));
  EXPECT_EQ(sent.user(), " 안녕 ");
  EXPECT_THAT(each(each(sent.body["tools"], "function"), "name"),
              ElementsAre("searchCustomer", "createCustomer", "listCustomerQuotations", "draftQuotation",
                          "saveQuotation", "getClipboardText"));
  // What is left without messages and tools is compared whole, so an option added to the request
  // fails here.
  Json options = sent.body;
  options.erase("messages");
  options.erase("tools");
  EXPECT_EQ(options, Json({{"model", "gpt-4o"}, {"temperature", 0.1}, {"tool_choice", "auto"}}));
}

TEST_F(Assistant, NeedsOpenAiAndACredential) {
  const std::pair<Json, Json> cases[] = {
      {llm.config("velmont"), stopped("provider-unsupported", "info",
                                      "velmont 프로바이더에서는 zud 에이전트가 동작하지 않습니다. OpenAI "
                                      "키/ChatGPT 로그인이 필요합니다.")},
      {{{"llm", {{"provider", "openai"}, {"openai", {{"baseUrl", llm.base_url()}}}}}},
       stopped("no-key", "error", "OpenAI 인증이 설정되지 않았습니다.")},
  };
  // The saved state names openai in both cases, and velmont is still refused because the config
  // says so.
  write_file(roaming_folder() / "user-state.json", R"({"activeProvider": "openai"})");
  for (const auto& [config, result] : cases) {
    write_config(config);
    // The temporary backend starts after its config is written and ends with this statement, which
    // frees the data folder for the next case.
    EXPECT_EQ(Driver().ok("jarvis_run", {{"userText", ""}}), result);
  }
  EXPECT_THAT(llm.calls(), IsEmpty());
}

TEST_F(Assistant, GivesTheAccountsTokenOnlyToOpenAiItself) {
  // The peer would take the token, so that only the assistant's choice keeps it away.
  llm.accept("access-1");
  app().ok("llm_codex_import_pasted", {{"jsonText", codex_sign_in("access-1")}});
  llm.will_answer(chat_text("네"));
  EXPECT_EQ(run()["ok"], true);
  const PeerRequest sent = llm.last_call().http;
  // The imported account is present, but the configured key is what travels, without the account's
  // id.
  EXPECT_EQ(sent.header("authorization"), std::string("Bearer ") + ChatPeer::KEY);
  EXPECT_EQ(sent.header("chatgpt-account-id"), "");
  app().finish();  // The next driver may take the data folder only once this one has let it go.

  // Without systemKeys the account's token is the only credential left, and the run must stop
  // rather than send it to this base URL.
  Json keyless = llm.config("openai");
  keyless["llm"].erase("systemKeys");
  write_config(keyless);
  const Json stopped = Driver().ok("jarvis_run", {{"userText", "부탁해"}});
  EXPECT_EQ(stopped["reason"], "no-key");
  EXPECT_THAT(stopped["steps"][0]["text"].get<std::string>(),
              AllOf(HasSubstr(llm.base_url()), HasSubstr("API 키")));
  // The one call is that of the first run; the keyless run sent nothing.
  EXPECT_THAT(llm.calls(), SizeIs(1));
}

TEST_F(Assistant, AnswersEveryCallOfATurnInOrderHoweverMalformed) {
  // Three calls, each malformed in its own way: arguments that are not JSON, a call without an id
  // whose name needs escaping and whose arguments are an array, and a bare number in place of a
  // call.
  const Json message = R"({"role": "assistant", "extra": 1, "tool_calls": [
      {"id": "a", "function": {"name": "getClipboardText", "arguments": "{broken"}},
      {"function": {"name": "say \"hi\"\n\\", "arguments": "[1]"}}, 7]})"_json;
  llm.will_answer(chat_message(message));
  // A completion without choices still ends the run, with the placeholder as its answer.
  llm.will_answer({.body = "{}"});
  const Json result = run();
  EXPECT_EQ(result["finalAnswer"], "(응답 없음)");

  const Json& steps = result["steps"];
  // The clipboard waits for the owner, so it is read after the calls that need nobody.
  ASSERT_THAT(each(steps, "kind"), ElementsAre("toolStart", "toolError", "toolStart", "toolError",
                                               "toolStart", "toolResult", "final"));
  // Arguments that do not parse become an empty object, while valid JSON of another type is passed
  // on as it came.
  EXPECT_EQ(steps[4]["args"], Json::object());
  EXPECT_EQ(steps[0]["args"], Json::array({1}));
  EXPECT_EQ(steps[1]["error"], "알 수 없는 도구: say \"hi\"\n\\");

  const auto tool_message = [](const std::string& id, const Json& content) {
    return Json{{"role", "tool"}, {"tool_call_id", id}, {"content", json::compact(content)}};
  };
  // After the system and user messages the assistant's message goes back unchanged, extra field
  // included. The tool answers follow in the order of the calls, although the clipboard was read
  // last, and a missing id is answered as an empty one.
  EXPECT_THAT(llm.last_call().body["messages"],
              ElementsAre(testing::_, testing::_, message, tool_message("a", {{"text", CLIPBOARD}}),
                          tool_message("", {{"error", "알 수 없는 도구: say \"hi\"\n\\"}}),
                          tool_message("", {{"error", "알 수 없는 도구: "}})));
}

TEST_F(Assistant, CutsALongResultByCharactersForTheModelOnly) {
  const std::string name = repeated("가", 9000);
  const Json result = call({"createCustomer", {{"name", name}}})["result"];
  EXPECT_EQ(result["name"], name);
  // The step keeps all 9,000 characters. The model's copy stops at 8,000 characters, not bytes,
  // and so is no longer whole JSON, which is why it is compared as text.
  EXPECT_EQ(llm.last_call().said_by("tool"), text::first_chars(json::compact(result), 8000));
}

TEST_F(Assistant, GivesUpAfterEightTurns) {
  // Nine replies are queued for eight turns, so that the limit ends the run and not an empty
  // script.
  for (int turn = 0; turn < 9; ++turn) llm.will_answer(chat_tool_calls({{"getClipboardText"}}));
  const Json result = run();
  EXPECT_THAT(llm.calls(), SizeIs(8));
  EXPECT_EQ(result["reason"], "max-steps");
  // Eight turns give a start and a result each, 16 steps, and the closing message is the
  // seventeenth.
  ASSERT_THAT(result["steps"], SizeIs(17));
  EXPECT_EQ(result["steps"][16]["text"], "최대 8 단계까지 진행했지만 완료하지 못했습니다.");
}

TEST_F(Assistant, KeepsItsStepsWhenTheServiceFails) {
  const std::string long_text = repeated("오류", 400);
  // The redirect below points here; a client that followed it would get a usable answer and show
  // up in requests().
  const HttpPeer elsewhere([](const PeerRequest&) { return chat_text("끝"); });
  const struct {
    PeerAnswer answer;
    std::string reason;
    Json status;
    testing::Matcher<std::string> text;
  } cases[] = {
      // Masked before it is cut to 500 characters.
      {{.status = 401, .body = ChatPeer::KEY + long_text},
       "llm-error",
       401,
       "AI 호출 실패 (HTTP 401): 인증에 실패했습니다. 설정에서 API 키를 확인하거나 다시 로그인해 주세요. — "
       "[MASKED]" +
           repeated("오류", 246)},
      {{.status = 502, .body = "bad", .breaks_off = true},
       "llm-error",
       502,
       "AI 호출 실패 (HTTP 502): 서버에 문제가 있습니다. 잠시 후 다시 시도해 주세요."},
      {{.status = 307, .headers = {{"Location", elsewhere.url("/v1/chat/completions")}}},
       "llm-error",
       307,
       StartsWith("AI 호출 실패 (HTTP 307): 서버가 요청을 다른 주소(" +
                  elsewhere.url("/v1/chat/completions"))},
      {{.body = repeated("[", 100'000)}, "parse-error", nullptr, StartsWith("응답 파싱 실패: ")},
      {{.body = "{}", .breaks_off = true}, "parse-error", nullptr, StartsWith("응답 파싱 실패: ")},
  };
  for (const auto& [answer, reason, status, text] : cases) {
    // One turn succeeds before the failure, so that there are steps to keep.
    llm.will_answer(chat_tool_calls({{"getClipboardText"}}));
    llm.will_answer(answer);
    const Json result = run();
    EXPECT_EQ(result["ok"], false);
    EXPECT_EQ(result["reason"], reason);
    // Where the trouble lies in the body rather than in the HTTP status, the expected status is
    // null.
    EXPECT_EQ(json::member(result, "status"), status);
    ASSERT_THAT(each(result["steps"], "kind"), ElementsAre("toolStart", "toolResult", "error"));
    EXPECT_THAT(result["steps"][2]["text"].get<std::string>(), text);
  }
  EXPECT_THAT(elsewhere.requests(), IsEmpty());
}

}  // namespace
}  // namespace test
