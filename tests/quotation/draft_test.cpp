/*
 * Checks how a draft is made from a customer's request: which records go into the prompt, what is
 * sent to the model and how its answer becomes a draft. Tests write the records, queue a reply and
 * then run the draft command, mostly reading the user message the peer received. Later tests feed
 * in bad options, unusable answers and answers cut at the length limit. The prompt is compared
 * with its exact blank lines and section order, so a change of layout shows up here.
 */
#include "engine.h"
#include "support/account_peers.h"

namespace test {
namespace {

class Draft : public Engine {
 protected:
  // Queues an empty object as the reply, because the command has to succeed before its prompt can
  // be read. The returned text is the user message alone; the system message and the other request
  // fields are still available from the last call.
  std::string prompt_for(const Json& opts) {
    llm.will_answer(chat_text("{}"));
    app().ok("quotation_draft", with_opts(opts));
    return llm.last_call().user();
  }

  static std::string output_format() {
    return "[출력 형식 — 반드시 이 JSON 스키마만, 다른 텍스트 없이]\n" +
           fixed_text("draft_output_schema.txt");
  }

  // Fills in the index fields that a test has no interest in, using the template's name as its id.
  // These values overwrite any the caller gave under the same keys. The whole index is replaced,
  // so a second call drops the earlier templates.
  static void given_templates(Json templates) {
    for (Json& entry : templates) {
      entry.update(
          {{"id", entry["name"]}, {"file", "a.xlsx"}, {"fileHash", ""}, {"ingestedAt", ""}, {"bytes", 1}});
    }
    write_file(roaming_folder() / "company-templates/_index.json",
               json::compact(Json{{"templates", templates}}));
  }
};

TEST_F(Draft, AnswersTheCleanedDraftAndStoresNothing) {
  // Has to come before the first use of app(), which starts the backend.
  write_user_state({{"velmontModel", "chosen"}});
  llm.will_answer(chat_text(R"( {"title": "견적", "items": [{"qty": 2, "unitPrice": "2만 9천원"}]} )"));

  const Json result =
      app().ok("quotation_draft", with_opts({{"requestText", " 가 "}, {"customerId", "gone"}}));

  // "2만 9천원" reads as 29,000, times 2 gives 58,000.
  EXPECT_EQ(result["draft"]["items"][0]["amount"], 58000);
  EXPECT_EQ(result["provider"], "velmont");
  // The result reports the model named in the reply, while the request below carries the one from
  // the settings.
  EXPECT_EQ(result["model"], "peer-model");
  EXPECT_EQ(result["usage"]["total_tokens"], 17);
  EXPECT_TRUE(result["latencyMs"].is_number_integer());
  EXPECT_THAT(stored("quotations"), IsEmpty());
  EXPECT_THAT(app().audit(), IsEmpty());

  const ChatCall call = llm.last_call();
  EXPECT_EQ(call.system(), fixed_text("draft_system_prompt.txt"));
  EXPECT_EQ(
      call.user(),
      "[고객사] (미지정)\n\n[고객 요청 원문]\n 가 \n\n[품목 카탈로그(상위)]\n\n\n[사내 용어/기준]\n\n\n" +
          output_format());
  EXPECT_EQ(call.body["model"], "chosen");
  EXPECT_EQ(call.body["temperature"], 0.2);
  EXPECT_EQ(call.body["max_tokens"], 1500);
  EXPECT_EQ(call.body["response_format"]["type"], "json_object");

  // A model given in the options takes precedence over the setting.
  prompt_for({{"requestText", "ab"}, {"model", "other"}});
  EXPECT_EQ(llm.last_call().body["model"], "other");
}

TEST_F(Draft, KeepsItsFixedTextsToTheByte) {
  prompt_for({{"requestText", "박스"}});
  const std::string system = llm.last_call().system();
  const std::string schema = fixed_text("draft_output_schema.txt");

  // Sizes count UTF-8 bytes, not characters, and the schema is measured without the last byte of
  // its file, which fixed_text() removes. An intended edit of either text needs its size and its
  // digest changed together.
  EXPECT_EQ(system.size(), 4021);
  EXPECT_EQ(digest(system), "4f0997c64ab2e5639ef4a8867b7bb9a263093d46bd0915aa3611b8d6d381c0ed");
  EXPECT_EQ(schema.size(), 1978);
  EXPECT_EQ(digest(schema), "3dd341af47ca34a2172f052bf9b164d7648b18c1187f742beb3dedd4667548a6");
  EXPECT_THAT(llm.last_call().user(), EndsWith(schema));
}

TEST_F(Draft, GroundsThePromptInTheRecords) {
  given("customers",
        R"([{"id": "c", "name": "대한상사", "notes": "현금 결제"}, {"id": "new", "name": ""}])"_json);
  // i2 is archived and still listed, whereas the deleted i4 is left out. Its text price is quoted
  // as JSON and stands for the cost as well. In i3 the null defaultUnitPrice is present and so
  // hides defaultPrice 5. Missing units and cost categories become "건" and "material".
  given("items", R"([
      {"id": "i1", "code": "IT-0001", "name": "박스", "spec": "대", "defaultUnit": "개", "defaultUnitPrice": 1500,
       "defaultCostPrice": 900.0, "defaultCostCategory": "overhead"},
      {"id": "i2", "code": "IT-0002", "name": "끈", "defaultPrice": "문의", "archivedAt": "x"},
      {"id": "i3", "code": "IT-0003", "name": "풀", "defaultUnitPrice": null, "defaultPrice": 5},
      {"id": "i4", "code": "IT-0004", "name": "버림", "deletedAt": "x"}])"_json);
  given("terms", R"([{"term": "도무송", "definition": "따내기"}, {"term": "버림", "deletedAt": "x"}])"_json);
  // History takes the three highest versions that are not deleted: 4, 3 and the archived 2.
  // Version 5 is deleted, version 1 falls past the limit and version 9 belongs to someone else. Of
  // the two questions, the one marked answered is carried; an answer text without that mark is not
  // enough.
  given("quotations", R"([
      {"customerId": "c", "version": 1}, {"customerId": "c", "version": 2, "title": "둘", "archivedAt": "x"},
      {"customerId": "c", "version": 4, "title": "넷", "createdAt": "2025-03-04T05:06:07+00:00",
       "items": [{"name": "박스", "qty": 100.0, "unit": "개", "unitPrice": 1500.0}, {"name": "끈", "qty": 2.5}, {}],
       "openQuestions": [{"question": "색은?", "answer": "흰색", "answered": true}, {"question": "언제?", "answer": "x"}]},
      {"customerId": "c", "version": 3, "title": "셋"}, {"customerId": "c", "version": 5, "deletedAt": "x"},
      {"customerId": "other", "version": 9}])"_json);

  // The quantity 100.0 loses its fraction while the price 1500.0 keeps it. A line without a price
  // shows "-", and the empty line still counts as one piece.
  EXPECT_EQ(prompt_for({{"requestText", "박스 주문"}, {"customerId", "c"}}),
            "[고객사] 대한상사\n[고객사 메모] 현금 결제\n\n"
            "[고객 요청 원문]\n박스 주문\n\n"
            "[품목 카탈로그(상위)]\n"
            "- [IT-0001] 박스 / 대 (개, 공급가 1500, 원가 900.0, overhead, itemId=i1)\n"
            "- [IT-0002] 끈 (건, 공급가 \"문의\", 원가 \"문의\", material, itemId=i2)\n"
            "- [IT-0003] 풀 (건, 공급가 null, 원가 null, material, itemId=i3)\n\n"
            "[사내 용어/기준]\n- 도무송: 따내기\n\n"
            "[이전 견적 이력]\n"
            "v4 (2025-03-04): 넷\n  · 박스 x100 개 @1500.0\n  · 끈 x2.5  @-\n  ·  x1  @-\n"
            "  [확인된 정보 — 같은 질문 반복 금지]\n  ❓ 색은? → 💡 흰색\n\n"
            "v3 (): 셋\n\n\nv2 (): 둘\n\n\n" +
                output_format());
  // A known customer without earlier quotations gets the history section with a line saying there
  // are none. An empty name is left empty and not replaced by the text for an unspecified
  // customer.
  EXPECT_THAT(prompt_for({{"requestText", "박스"}, {"customerId", "new"}}),
              AllOf(StartsWith("[고객사] \n\n"), HasSubstr("\n\n[이전 견적 이력]\n(이전 견적 없음)\n\n")));
}

TEST_F(Draft, DatesTheHistoryByTheLocalDayOfEachVersion) {
  given("customers", R"([{"id": "c", "name": "대한상사"}])"_json);
  // The two instants lie on different UTC days but on one local day in each zone. In Seoul, at
  // UTC+9, they are 08:30 and 16:30 on 4 March; in Los Angeles, at UTC-8, they are 15:30 and 23:30
  // on 3 March.
  given("quotations", R"([{"customerId": "c", "version": 1, "createdAt": "2025-03-03T23:30:00+00:00"},
                          {"customerId": "c", "version": 2, "createdAt": "2025-03-04T07:30:00Z"}])"_json);
  const std::pair<const char*, const char*> cases[] = {
      {"Asia/Seoul", "v2 (2025-03-04): \n\n\nv1 (2025-03-04): "},
      {"America/Los_Angeles", "v2 (2025-03-03): \n\n\nv1 (2025-03-03): "}};
  for (const auto& [zone, history] : cases) {
    // Skipping leaves the whole test, so the zones after a missing one are not tried either.
    if (const auto missing = missing_time_zone(zone)) GTEST_SKIP() << *missing;
    llm.will_answer(chat_text("{}"));
    // A driver of its own for each zone, since the zone is passed in the environment the backend
    // starts with. It hides the fixture's app() inside the loop.
    Driver app({.environment = {{"TZ", zone}}});
    app.ok("quotation_draft", with_opts({{"requestText", "박스"}, {"customerId", "c"}}));
    EXPECT_THAT(llm.last_call().user(), HasSubstr(history)) << zone;
  }
}

TEST_F(Draft, CapsCatalogAndGlossaryAfterLeavingOutTheTrash) {
  // The deleted record stands first on purpose. If it used up a place before being dropped, the
  // lists would end at 39 and 29 instead of 40 and 30. Each expected text includes the start of
  // the next section, which proves that nothing follows the last entry.
  Json records = R"([{"deletedAt": "x"}])"_json;
  for (int i = 1; i <= 50; ++i) {
    records.push_back({{"id", std::to_string(i)}, {"term", fmt::format("t{}", i)}, {"definition", "d"}});
  }
  given("items", records);
  given("terms", records);

  EXPECT_THAT(prompt_for({{"requestText", "박스"}}),
              AllOf(HasSubstr("itemId=40)\n\n[사내 용어"), HasSubstr("- t30: d\n\n[출력 형식")));
}

TEST_F(Draft, CarriesTemplateDocumentsAndGraphButNoOtherCustomersScope) {
  given("customers", R"([{"id": "c", "name": "대한상사"}, {"id": "rival", "name": "민국상사"}])"_json);
  // The archived default comes first and must be passed over for the live one.
  given_templates(R"([{"name": "옛것", "styleGuide": "- 옛 말투", "default": true, "archived": true},
                      {"name": "표준", "styleGuide": "- 존댓말", "notes": "도장 필수", "default": true}])"_json);
  given("corpusChunks",
        R"([{"id": "k", "title": "단가표", "filePath": "/자료/단가.txt", "text": "박스 개당 900원"}])"_json);
  // "박스" is visible to both customers, so the request reaches the graph for either of them. What
  // separates them is the scope of the other nodes and of the edges: "c" may see "흰색", and "특별할인"
  // belongs to "rival".
  given("corpusGraphNodes", R"([
      {"id": "box", "label": "박스", "scopes": ["internal", "customer:c", "customer:rival"]},
      {"id": "own", "label": "흰색", "scopes": ["customer:c"]}, {"id": "all", "label": "골판지", "scopes": ["internal"]},
      {"id": "secret", "label": "특별할인", "scopes": ["customer:rival"]}])"_json);
  given("corpusGraphEdges", R"([
      {"sourceId": "box", "targetId": "own", "relation": "선호", "tag": "EXTRACTED", "scopes": ["customer:c"]},
      {"sourceId": "box", "targetId": "all", "relation": "재질", "tag": "INFERRED", "scopes": ["internal"]},
      {"sourceId": "box", "targetId": "secret", "relation": "적용", "tag": "EXTRACTED", "scopes": ["customer:rival"]}
      ])"_json);

  EXPECT_THAT(prompt_for({{"requestText", "박스 주문"}, {"customerId", "c"}}),
              StartsWith("[고객사] 대한상사\n\n"
                         "[사내 견적서 양식: 표준 — 반드시 이 스타일/어휘/정렬을 따르세요]\n"
                         "▶ 작성 가이드라인:\n- 존댓말\n▶ 추가 메모:\n도장 필수\n\n"
                         "[고객 요청 원문]\n박스 주문\n\n"
                         "[관련 과거 자료 (자료 폴더에서 자동 추출)]\n\n### 자료 1 · 단가표 (단가.txt)\n박스 "
                         "개당 900원\n\n\n"
                         "[지식맵 맥락 — 범위별 관련 키워드/연결]\n\n"
                         "### 🏪 이 고객사 특화 맥락\n- 박스 ─[선호]→ 흰색  (EXTRACTED)\n\n"
                         "### 🏢 회사 내부 맥락\n- 박스 ─[재질]→ 골판지  (INFERRED)\n\n"
                         "[품목 카탈로그(상위)]"));
  EXPECT_THAT(prompt_for({{"requestText", "박스 주문"}, {"customerId", "rival"}}),
              AllOf(HasSubstr("특별할인"), Not(HasSubstr("흰색"))));

  // The first live default is chosen before its guide is looked at. Its guide is blank, so the
  // template section disappears and the second default does not step in. Without a customer, the
  // graph gives its internal part alone.
  given_templates(R"([{"name": "빈것", "styleGuide": " ", "default": true},
                      {"name": "표준", "styleGuide": "- 존댓말", "default": true}])"_json);
  EXPECT_THAT(prompt_for({{"requestText", "박스 주문"}}),
              AllOf(HasSubstr("골판지"), Not(HasSubstr("특화 맥락")), Not(HasSubstr("사내 견적서 양식"))));
}

TEST_F(Draft, RefusesBadOptionsWithoutCallingTheModel) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"requestText": " a\t　"})", "고객 요청 내용이 비어있습니다."},
      {R"(["", null, null, null])", "고객 요청 내용이 비어있습니다."},
      {R"({"customerId": "c"})", "missing field `requestText`"},
      {R"({"requestText": "박스", "model": 5})",
       "invalid type: integer `5`, expected a string for field `model` of struct DraftOpts"},
      {R"(["박스"])", "invalid length 1, expected struct DraftOpts with 4 elements"},
      {"null", "invalid type: null, expected struct DraftOpts"}};
  for (const auto& [opts, error] : cases) {
    EXPECT_EQ(app().error("quotation_draft", with_opts(Json::parse(opts))), error);
  }
  EXPECT_THAT(llm.calls(), IsEmpty());
}

TEST_F(Draft, SurvivesWhateverTheModelAnswers) {
  const Json request = with_opts({{"requestText", "박스"}});
  const auto nested = [](size_t depth) {
    return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // A code fence or words after the object make an answer unusable, as does a root that is an
  // array, a string or a number. 1e999 is beyond the range of a double. The deepest nesting would
  // exhaust the stack of a parser that recurses without a limit.
  const std::string unusable[] = {"",  "```json\n{}\n```",  "{} 끝",     "[]",           "\"견적\"",
                                  "7", R"({"qty": 1e999})", nested(126), nested(100'000)};
  for (const std::string& content : unusable) {
    llm.will_answer(chat_text(content));
    EXPECT_EQ(app().error("quotation_draft", request), "AI 응답을 해석하지 못했습니다. 다시 시도해주세요.");
  }
  // A null answer, or items that are not an array, is usable and gives a draft without lines.
  for (const char* content : {"null", R"({"items": {"name": "박스"}})"}) {
    llm.will_answer(chat_text(content));
    EXPECT_EQ(app().ok("quotation_draft", request)["draft"], R"({"items": []})"_json) << content;
  }
  llm.will_answer(chat_error(400, "no such model"));
  EXPECT_THAT(app().error("quotation_draft", request), HasSubstr("no such model"));
}

TEST_F(Draft, SaysSoWhenTheAnswerWasCutByItsLength) {
  const std::string cut =
      "AI 응답이 길이 제한으로 잘렸습니다. 다른 모델을 고르거나 요청을 줄여 다시 시도해주세요.";
  const std::string unreadable = "AI 응답을 해석하지 못했습니다. 다시 시도해주세요.";
  // The message about length needs both signs: an answer that cannot be read and a reply that
  // stopped at the limit. The last case stopped there too, but its JSON is complete and is used.
  const struct {
    std::string content;
    bool at_the_limit;
    std::string outcome;
  } cases[] = {
      {"", true, cut},  // A reasoning model that spent the limit thinking.
      {R"({"title": "박)", true, cut},
      {R"({"title": "박)", false, unreadable},
      {R"({"title": "박스"})", true, "박스"},
  };
  // Declared before the driver, which needs its address at the start and is destroyed first.
  AccountPeer account;
  Driver app({.settings = {{"accountUrl", account.url()}}});
  app.ok("llm_codex_import_pasted", {{"jsonText", codex_sign_in("access-1")}});

  for (const auto& [content, at_the_limit, outcome] : cases) {
    // Each provider reports the limit in its own form, so both peers are prepared for every case:
    // a finish reason of "length" on one side, an incomplete response event on the other.
    llm.will_answer(
        chat_message({{"role", "assistant"}, {"content", content}}, at_the_limit ? "length" : "stop"));
    account.answer_with(
        event_stream({text_delta(content), at_the_limit ? response_incomplete() : response_completed()}));
    for (const std::string provider : {"velmont", "openai"}) {
      SCOPED_TRACE(provider + " " + content);
      // Awaiting the result keeps success and failure in one value, so a title and an error text
      // can be compared by the same line.
      const Result<Json> answer = app.await(
          app.send("quotation_draft", with_opts({{"requestText", "박스"}, {"provider", provider}})));
      EXPECT_EQ(answer ? std::string(json::text_or((*answer)["draft"], "title")) : answer.error(), outcome);
    }
  }
}

}  // namespace
}  // namespace test
