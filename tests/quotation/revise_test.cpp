/*
 * Runs quotation_revise against a scripted model and checks the prompt sent, the quotation stored,
 * and what is left alone on failure. A revision is a new record that points to its base, takes the
 * model's lines and falls back on the base for what the answer omits. The figure table drives
 * chains of revisions, and the last fixture holds the model's answer back so that records can be
 * purged in the meantime.
 */
#include <future>

#include "engine.h"

namespace test {
namespace {

class Revise : public Engine {
 protected:
  // The records are written here, before a test first calls app(). "later" already holds version 4
  // of the same customer, and "orphan" names a customer that does not exist and has no version.
  explicit Revise(ChatPeer::Responder responder = nullptr) : Engine(std::move(responder)) {
    given("customers", R"([{"id": "c", "name": "대한상사"}])"_json);
    given("quotations", R"([
        {"id": "base", "customerId": "c", "version": 3, "items": [{"name": "박스"}], "vatRate": 0, "status": "delivered",
         "translations": {"en": {}}, "openQuestions": [{"question": "색은?", "answer": "흰색", "answered": true}]},
        {"id": "later", "customerId": "c", "version": 4}, {"id": "orphan", "customerId": "gone"}])"_json);
  }

  static Json revision_of(const char* base) {
    return with_opts({{"baseQuotationId", base}, {"revisionText", "두 배로"}});
  }
};

TEST_F(Revise, StoresAChildOfTheBaseAndTellsTheModelTheAnswers) {
  // Copied before the revision so that the end of the test can prove the base was not touched.
  const Json base = stored("quotations")[0];
  // The price comes as text: "5천원" is read as 5,000, and 2 × 5,000 gives the amount of 10,000
  // expected below.
  llm.will_answer(chat_text(R"({"items": [{"qty": 2, "unitPrice": "5천원"}]})"));

  const Json revision = app().ok("quotation_revise", revision_of("base"))["quotation"];

  EXPECT_EQ(llm.last_call().system(), fixed_text("draft_system_prompt.txt"));
  // The model sees only the items and terms of the base, with null for the missing terms. The
  // answered question follows them, so that it is not asked again.
  EXPECT_EQ(llm.last_call().user(),
            "이전 견적 버전 v3:\n{\n  \"items\": [\n    {\n      \"name\": \"박스\"\n    }\n  ],\n  "
            "\"terms\": null\n}\n"
            "  [확인된 정보 — 같은 질문 반복 금지]\n  ❓ 색은? → 💡 흰색\n\n"
            "고객의 수정 요청 원문:\n두 배로\n\n위 요청을 반영해 새 버전 견적을 JSON 으로 생성하세요.\n" +
                fixed_text("draft_output_schema.txt"));
  EXPECT_EQ(revision["parentQuotationId"], "base");
  EXPECT_EQ(revision["items"][0]["amount"], 10000);
  // The base is "delivered", but its status does not pass to the child.
  EXPECT_EQ(revision["status"], "draft");
  // What the answer leaves unsaid stays as the base had it; the translations were of the base's texts.
  EXPECT_EQ(revision["vatRate"], 0);
  EXPECT_FALSE(revision.contains("translations"));
  EXPECT_EQ(stored("quotations").front(), base);
  EXPECT_EQ(stored("quotations").back(), revision);
  EXPECT_EQ(stored("conversations").at(0)["rawText"], "두 배로");
  // The version counts on from the base, 3 + 1 = 4, even though "later" has that number already.
  // quotation_save instead goes by the highest version of the customer.
  EXPECT_THAT(app().audit(), ElementsAre("audit.quotation REVISE: title=대한상사 v4, v=4"));
}

TEST_F(Revise, WorksWithoutACustomer) {
  llm.will_answer(chat_text(R"({"items": [{"name": "박스"}]})"));
  const Json revision = app().ok("quotation_revise", revision_of("orphan"))["quotation"];

  // With no answered question the whole block is left out, and the request follows the base
  // directly.
  EXPECT_THAT(llm.last_call().user(), HasSubstr("null\n}\n\n고객의 수정 요청"));
  // A base without a version counts as version 1, so its revision is 2, and the title does without
  // a customer's name.
  EXPECT_EQ(revision["title"], "견적 v2");
  // The dangling "gone" is not copied. With no customer to file it under, the request is not kept
  // as a conversation either.
  EXPECT_EQ(revision["customerId"], "");
  EXPECT_THAT(stored("conversations"), IsEmpty());
}

TEST_F(Revise, StoresWhatTheModelGetsWrongInTheCleanedShape) {
  const Json before = stored("quotations");
  // Each of these parses as a JSON object but leaves no usable line: items is missing or no array,
  // or its entries have neither a name nor a readable figure. That has an error of its own, apart
  // from the one for answers that cannot be parsed.
  for (const char* empty :
       {R"({"items": {"name": "박스"}, "title": ["v2"]})", "{}", R"({"title": "v2", "items": [7]})",
        R"({"items": [{}]})", R"({"items": [null]})", R"({"items": [{"name": ""}]})",
        R"({"items": [{"name": " ", "spec": "", "unitPrice": "문의"}, null]})"}) {
    llm.will_answer(chat_text(empty));
    EXPECT_EQ(app().error("quotation_revise", revision_of("base")),
              "AI 응답에 품목이 없습니다. 다시 시도해주세요.")
        << empty;
  }
  EXPECT_EQ(stored("quotations"), before);

  // Only the object among the three entries becomes a line. Its quantity "둘" is read as 2, while
  // the price true is no figure, so the amount stays null instead of becoming 0.
  llm.will_answer(chat_text(R"({"items": [1, {"name": "끈", "qty": "둘", "unitPrice": true}, "셋"]})"));
  const Json lines = app().ok("quotation_revise", revision_of("base"))["quotation"]["items"];
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_EQ(lines[0]["qty"], 2.0);
  EXPECT_EQ(lines[0]["amount"], nullptr);
  EXPECT_EQ(lines[0]["confidence"], 0.4);
  EXPECT_EQ(stored("quotations").back()["items"], lines);
}

TEST_F(Revise, StoresNothingWhenItFails) {
  EXPECT_EQ(app().error("quotation_revise", revision_of("nothing")), "기본 견적을 찾을 수 없습니다.");
  // Well-formed JSON, but 126 arrays inside an object make 127 levels, and nesting that deep is
  // refused like a text that does not parse.
  const std::string deep = "{\"items\":" + std::string(126, '[') + std::string(126, ']') + "}";
  // The first three are valid JSON but no objects. The fenced answer is not unwrapped, or its
  // empty object would give the error about missing items, and 1e999 does not fit a double.
  for (const std::string& content :
       {std::string("null"), std::string("[]"), std::string("\"견적\""), std::string("```json\n{}\n```"),
        std::string(R"({"items": [{"qty": 1e999}]})"), deep}) {
    llm.will_answer(chat_text(content));
    EXPECT_EQ(app().error("quotation_revise", revision_of("base")), "AI 응답을 해석하지 못했습니다.")
        << content;
  }
  // The finish reason "length" has to be looked at before the content is parsed. The cut text is
  // broken JSON too and would otherwise get the general error.
  llm.will_answer(chat_message({{"role", "assistant"}, {"content", R"({"items": [)"}}, "length"));
  EXPECT_EQ(app().error("quotation_revise", revision_of("base")),
            "AI 응답이 길이 제한으로 잘렸습니다. 다른 모델을 고르거나 요청을 줄여 다시 시도해주세요.");
  // The three quotations are those of the fixture, so none of the failures above added one.
  EXPECT_THAT(stored("quotations"), SizeIs(3));
  EXPECT_THAT(stored("conversations"), IsEmpty());
  EXPECT_THAT(app().audit(), IsEmpty());
}

/// Revisions of a base of two parts and a discount that carries only its amount, as the page lets the owner
/// write it. Each case hands the model's answers to a chain of revisions, and reads the last one back.
const Json REVISION_FIGURES = R"([
  {"case": "a discount handed back as it was stays", "answers": [[
      {"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": -10000}]],
   "amounts": [150000, -10000], "supply": 140000, "withVat": 154000},
  {"case": "a discount that the model changed takes the change", "answers": [[
      {"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": -20000}]],
   "amounts": [150000, -20000], "supply": 130000, "withVat": 143000},
  {"case": "a discount handed back as a text is read", "answers": [[
      {"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": "-10,000원"}]],
   "amounts": [150000, -10000], "supply": 140000, "withVat": 154000},
  {"case": "a discount handed back without a figure keeps the base's", "answers": [[
      {"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인"}]],
   "amounts": [150000, -10000], "supply": 140000, "withVat": 154000},
  {"case": "an amount that cannot be read is asked about, never dropped", "answers": [[
      {"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": "별도 협의"}]],
   "amounts": [150000, null], "supply": 150000, "withVat": 165000,
   "question": "2번 품목 '할인'의 금액 \"별도 협의\" 을(를) 읽지 못해 비워 두었습니다(숫자를 찾을 수 없습니다). 정확한 금액을 알려주세요."},
  {"case": "a revision of a revision keeps the discount", "answers": [
      [{"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": -10000}],
      [{"name": "부품", "qty": 4, "unitPrice": 50000}, {"name": "할인"}]],
   "amounts": [200000, -10000], "supply": 190000, "withVat": 209000},
  {"case": "the base's own rate stays", "vatRate": 0.05, "answers": [[
      {"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": -10000}]],
   "amounts": [150000, -10000], "supply": 140000, "withVat": 147000},
  {"case": "a rate changed on a revision holds for the revision of it", "changedRate": 0.175, "answers": [
      [{"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": -10000}],
      [{"name": "부품", "qty": 3, "unitPrice": 50000}, {"name": "할인", "amount": -10000}]],
   "amounts": [150000, -10000], "supply": 140000, "withVat": 164500},
  {"case": "nine lump sums of 1,000조 add up", "base": [
      {"name": "설비 1", "amount": 1e15}, {"name": "설비 2", "amount": 1e15}, {"name": "설비 3", "amount": 1e15},
      {"name": "설비 4", "amount": 1e15}, {"name": "설비 5", "amount": 1e15}, {"name": "설비 6", "amount": 1e15},
      {"name": "설비 7", "amount": 1e15}, {"name": "설비 8", "amount": 1e15}, {"name": "설비 9", "amount": 1e15}],
   "vatRate": 0, "answers": [[
      {"name": "설비 1", "amount": 1e15}, {"name": "설비 2", "amount": 1e15}, {"name": "설비 3", "amount": 1e15},
      {"name": "설비 4", "amount": 1e15}, {"name": "설비 5", "amount": 1e15}, {"name": "설비 6", "amount": 1e15},
      {"name": "설비 7", "amount": 1e15}, {"name": "설비 8", "amount": 1e15}, {"name": "설비 9"}]],
   "amounts": [1e15, 1e15, 1e15, 1e15, 1e15, 1e15, 1e15, 1e15, 1e15],
   "supply": 9000000000000000, "withVat": 9000000000000000}
])"_json;

TEST_F(Revise, KeepsLumpSumsAndTheirTotals) {
  // The default base. With three parts in the answer the supply is 3 × 50,000 - 10,000 = 140,000,
  // and the 10% that applies without a vatRate makes it 154,000.
  const Json two_parts_and_a_discount =
      R"([{"name": "부품", "qty": 2, "unitPrice": 50000, "amount": 100000}, {"name": "할인", "amount": -10000}])"_json;
  Json bases = Json::array();
  for (size_t index = 0; index < REVISION_FIGURES.size(); ++index) {
    const Json& expected = REVISION_FIGURES[index];
    Json& base = bases.emplace_back(Json{{"id", fmt::format("b{}", index)},
                                         {"customerId", "c"},
                                         {"version", 1},
                                         {"items", expected.value("base", two_parts_and_a_discount)}});
    // The key is set only where the case names a rate. A rate of 0 is a real rate, as in the case
    // of the nine lump sums, and differs from having none. Their sum of 9e15 still lies below
    // 2^53, about 9.007e15, so a double holds it exactly.
    if (expected.contains("vatRate")) base["vatRate"] = expected["vatRate"];
  }
  given("quotations", bases);

  for (size_t index = 0; index < REVISION_FIGURES.size(); ++index) {
    const Json& expected = REVISION_FIGURES[index];
    SCOPED_TRACE(json::text_or(expected, "case"));
    std::string id = fmt::format("b{}", index);
    for (const Json& items : expected["answers"]) {
      // True only once id has moved on from the base, so the rate is changed on the first revision
      // and the second must inherit it: 140,000 × 1.175 = 164,500.
      if (expected.contains("changedRate") && id != fmt::format("b{}", index))
        app().ok("quotation_update", {{"id", id}, {"patch", {{"vatRate", expected["changedRate"]}}}});
      llm.will_answer(chat_json({{"title", "개정"}, {"items", items}}));
      // The next answer revises this revision, which makes the answers of a case a chain.
      id = app().ok("quotation_revise", revision_of(id.c_str()))["quotation"]["id"].get<std::string>();
    }
    const Json revision = stored("quotations").back();
    // Compared as JSON values, so an amount that could not be read must be null and not 0.
    EXPECT_EQ(each(revision["items"], "amount"), expected["amounts"].get<std::vector<Json>>());
    const Json totals = app().ok("quotation_diff", {{"currId", id}})["diff"]["totals"];
    EXPECT_EQ(totals["curr"], expected["supply"]);
    EXPECT_EQ(totals["withVat"]["curr"], expected["withVat"]);
    std::vector<Json> questions = each(revision["openQuestions"], "question");
    // Cases without a question expect an empty list, so a needless question fails them too.
    EXPECT_EQ(questions,
              expected.contains("question") ? std::vector<Json>{expected["question"]} : std::vector<Json>{});
  }
}

/// What the model and the test wait on. It is made before the peer's threads, which read it.
struct ModelGate {
  // A promise can be set only once, so a fixture built on this gate serves a single call to the
  // model.
  std::promise<void> asked;
  std::promise<void> answered;
  // Taken from `answered`, which must stay declared above it because members are initialised in
  // that order.
  std::shared_future<void> answer = answered.get_future().share();
};

/// The model answers only once the test has let it.
class ReviseWhileRecordsGo : private ModelGate, public Revise {
 protected:
  ReviseWhileRecordsGo()
      : Revise([this](const ChatCall&) {
          // Signals first and then blocks the peer's thread. By now the app has read the base and
          // sent its prompt.
          asked.set_value();
          answer.wait();
          return chat_text(R"({"title": "두 배", "items": [{"name": "박스"}]})");
        }) {}

  /// Runs `meanwhile` while the revision of the base waits for the model, and answers what it answered.
  Result<Json> revise_while(const std::function<void()>& meanwhile) {
    // send does not wait for the result. It returns the number under which await collects it
    // later.
    const std::int64_t revision = app().send("quotation_revise", revision_of("base"));
    // Without this wait `meanwhile` could run before the revision has read its records, and
    // nothing would overlap.
    asked.get_future().wait();
    meanwhile();
    answered.set_value();
    return app().await(revision);
  }
};

TEST_F(ReviseWhileRecordsGo, StoresNothingForABaseThatIsGoneWhenTheModelAnswers) {
  // The base exists when the command starts, so the error shows that it is looked up again after
  // the model has answered. The audit then holds the two purges and no revision.
  const Result<Json> revision = revise_while([&] {
    app().ok("quotation_purge", {{"id", "base"}});
    app().ok("customer_purge", {{"id", "c"}});
  });
  EXPECT_EQ(error_of(revision), "기본 견적을 찾을 수 없습니다.");
  EXPECT_THAT(each(stored("quotations"), "id"), ElementsAre("later", "orphan"));
  EXPECT_THAT(stored("conversations"), IsEmpty());
  EXPECT_THAT(app().audit(),
              ElementsAre(StartsWith("audit.quotation PURGE"), StartsWith("audit.customer PURGE")));
}

TEST_F(ReviseWhileRecordsGo, NamesNoCustomerThatIsGoneWhenTheModelAnswers) {
  // Losing only the customer does not fail the revision. It is stored with an empty customerId,
  // and the request is not kept as a conversation.
  const Result<Json> revision = revise_while([&] { app().ok("customer_purge", {{"id", "c"}}); });
  ASSERT_TRUE(revision) << revision.error();
  EXPECT_EQ((*revision)["quotation"]["customerId"], "");
  EXPECT_EQ((*revision)["quotation"]["parentQuotationId"], "base");
  EXPECT_EQ(stored("quotations").back(), (*revision)["quotation"]);
  EXPECT_THAT(stored("conversations"), IsEmpty());
}

}  // namespace
}  // namespace test
