/*
 * Compares stored quotations through the backend and checks both the structured difference and the
 * sentences made from it. The fixture writes one set of records before the backend starts, and the
 * tests ask for differences directly or for a summary that sends the same difference to the model.
 * The model's replies are queued on the chat peer before the call that uses them. The amounts
 * asserted in the tests follow from the fixture's lines, so a changed price or quantity there
 * moves several expectations.
 */
#include "engine.h"

namespace test {
namespace {

class Comparison : public Engine {
 protected:
  Comparison() {
    // v2 sums to 2 × 10,000 + 70,000 + 2.5 × 4,000 = 100,000 and v3 to 30,000 + 70,000 + 10,000 =
    // 110,000. Whole numbers are written both as 2 and as 2.0, so that a mere difference of
    // notation must not count as a change.
    given("quotations", R"([
        {"id": "v1", "customerId": "c", "version": 1},
        {"id": "v2", "customerId": "c", "version": 2, "terms": {"deliveryDate": "3월", "validUntil": "7일"}, "items": [
          {"name": "박스", "spec": "소", "qty": 2.0, "unit": "개", "unitPrice": 10000},
          {"name": "박스", "spec": "대", "qty": 1, "unitPrice": 70000},
          {"name": "끈", "qty": 2.5, "unit": "m", "unitPrice": 4000}]},
        {"id": "v3", "customerId": "c", "version": 3, "parentQuotationId": "v2", "replyDraft": "감사합니다",
         "terms": {"deliveryDate": "4월", "paymentTerms": "", "validUntil": "7일"}, "items": [
          {"name": "박스", "spec": "중", "qty": 3.0, "unit": "개", "unitPrice": 10000.0, "costPrice": 500.5},
          {"name": "박스", "spec": "대", "qty": 1.0, "unitPrice": 70000, "costPrice": null, "note": "비고만"},
          {"name": "박스", "spec": "특", "qty": 1.0, "unit": "개", "unitPrice": 10000}]},
        {"id": "sibling", "customerId": "c", "version": 4, "parentQuotationId": "v1"},
        {"id": "foreign", "customerId": "d", "version": 1},
        {"id": "odd", "customerId": "e", "version": 2.5, "parentQuotationId": "text", "items": [{"name": "끈"}]},
        {"id": "text", "customerId": "e", "version": "2"},
        {"id": "untaxed", "customerId": "f", "version": 1, "vatRate": 0, "items": [{"name": "점검", "amount": 10000}]},
        {"id": "taxed", "customerId": "f", "version": 2, "parentQuotationId": "untaxed",
         "items": [{"name": "점검", "amount": 10000}]}])"_json);
  }

  Json diff(const char* curr, const Json& prev = nullptr) {
    return app().ok("quotation_diff", {{"currId", curr}, {"prevId", prev}});
  }

  Json summary(const char* curr, const Json& prev = nullptr) {
    return app().ok("quotation_diff_summary", {{"currId", curr}, {"prevId", prev}});
  }
};

TEST_F(Comparison, PairsLinesByNamePreferringAnEqualSpec) {
  const Json answer = diff("v3");

  // The "대" lines pair first by equal spec and count as unchanged, although one has a note and a
  // null cost price. "중" then takes the remaining "소", which leaves "특" added and "끈" removed. The
  // empty paymentTerms equals an absent one, so one condition differs.
  EXPECT_EQ(answer["programmatic"],
            "1개 추가 · 1개 삭제 · 1개 변경 · 조건 1건 변경 · 공급가액 +10,000원 (10.0%) · 회신 문안 변경");
  EXPECT_THAT(
      json::texts(answer, "lines"),
      ElementsAre("+ 추가: \u2068박스\u2069 (\u2068특\u2069) × 1 \u2068개\u2069",
                  "− 삭제: \u2068끈\u2069 × 2.5 \u2068m\u2069",
                  "~ 변경: \u2068박스\u2069 (spec: \u2068소\u2069 → \u2068중\u2069, qty: 2 → 3, costPrice: ∅ "
                  "→ 500.5)",
                  "조건: deliveryDate \"\u20683월\u2069\" → \"\u20684월\u2069\"", "회신 문안이 수정됨"));
  const Json& found = answer["diff"];
  EXPECT_EQ(found["totals"], R"({"prev": 100000, "curr": 110000, "delta": 10000, "pct": 10,
                                 "vatRate": {"prev": 0.1, "curr": 0.1},
                                 "withVat": {"prev": 110000, "curr": 121000}})"_json);
  EXPECT_EQ(found["stats"], R"({"added": 1, "removed": 1, "modified": 1, "unchanged": 1})"_json);
  EXPECT_EQ(found["items"]["added"][0]["item"]["spec"], "특");
  EXPECT_EQ(found["items"]["modified"][0]["prev"]["spec"], "소");
  EXPECT_EQ(found["items"]["modified"][0]["curr"]["spec"], "중");

  // v1 has no lines, so growth from zero is given without a percentage. The other direction
  // divides by 100,000 and reads -100.0%.
  EXPECT_EQ(diff("v2")["programmatic"], "3개 추가 · 조건 2건 변경 · 공급가액 +100,000원");
  EXPECT_EQ(diff("v1", "v2")["programmatic"], "3개 삭제 · 조건 2건 변경 · 공급가액 −100,000원 (-100.0%)");
}

TEST_F(Comparison, NamesAChangeOfTheVatRateAndOfTheTotalWithIt) {
  // A rate of 0 is kept as a real rate, while the missing one on "taxed" counts as 10%. The supply
  // amount stays at 10,000, so the rate and the total with VAT are all there is to report.
  const Json answer = diff("taxed");
  EXPECT_EQ(answer["programmatic"], "부가세율 0% → 10% · 합계(부가세 포함) 10,000 → 11,000원 (+1,000원)");
  EXPECT_THAT(json::texts(answer, "lines"),
              ElementsAre("부가세율 0% → 10%", "합계(부가세 포함) 10,000 → 11,000원 (+1,000원)"));
  EXPECT_EQ(answer["diff"]["totals"]["withVat"], R"({"prev": 10000, "curr": 11000})"_json);

  llm.will_answer(chat_text("부가세가 붙었습니다."));
  EXPECT_EQ(summary("taxed")["llm"], "부가세가 붙었습니다.");
  EXPECT_THAT(llm.last_call().user(), HasSubstr("- 부가세율 0% → 10%\n"));
}

TEST_F(Comparison, FindsThePreviousVersion) {
  // A given id wins even when it belongs to another customer. An unknown one falls back to the
  // parent, here v1 although v3 is the nearer version, and without a parent the customer's lower
  // version is taken.
  EXPECT_EQ(diff("v3", "foreign")["diff"]["prev"]["id"], "foreign");
  EXPECT_EQ(diff("sibling", "nothing")["diff"]["prev"]["id"], "v1");
  EXPECT_EQ(diff("v2")["diff"]["prev"]["id"], "v1");
  EXPECT_EQ(diff("v1"), Json({{"hasPrev", false}, {"curr", stored("quotations")[0]}}));
  EXPECT_EQ(diff("nothing", "v1"), R"({"hasPrev": false, "error": "curr not found"})"_json);

  // The summary accepts a given id or a parent but does not search by version number: v2 has
  // neither, though the plain difference above finds v1 for it.
  EXPECT_EQ(summary("v2"), R"({"hasPrev": false})"_json);
  EXPECT_EQ(summary("nothing", "v1"), R"({"hasPrev": false})"_json);
}

TEST_F(Comparison, AsksTheModelOnlyWhenSomethingChanged) {
  const Json same = summary("v3", "v3");
  EXPECT_EQ(same["llm"], "변경 사항 없음");
  EXPECT_EQ(same["programmatic"], "변경 사항 없음 (항목·조건·회신 동일)");
  EXPECT_THAT(llm.calls(), IsEmpty());

  llm.will_answer(chat_text("\n품목이 늘었습니다.\n"));
  const Json written = summary("v2", "v1");
  EXPECT_EQ(written["llm"], "품목이 늘었습니다.");
  EXPECT_EQ(written["model"], "peer-model");
  const ChatCall call = llm.last_call();
  EXPECT_EQ(call.user(),
            "다음은 이전 견적(v1)과 현재 견적(v2)의 차이입니다.\n"
            "3~5문장으로 한국 B2B 현장에서 쓰는 공손한 말투로 변경점을 요약해주세요.\n\n"
            "[구조화된 차이]\n3개 추가 · 조건 2건 변경 · 공급가액 +100,000원\n\n"
            "[상세]\n- + 추가: \u2068박스\u2069 (\u2068소\u2069) × 2 \u2068개\u2069\n- + 추가: "
            "\u2068박스\u2069 (\u2068대\u2069) × 1\n- + "
            "추가: \u2068끈\u2069 × 2.5 \u2068m\u2069\n"
            "- 조건: deliveryDate \"\" → \"\u20683월\u2069\"\n- 조건: validUntil \"\" → "
            "\"\u20687일\u2069\"\n\n요약만 "
            "출력하세요.");
  EXPECT_EQ(call.body["max_tokens"], 500);
  EXPECT_FALSE(call.body.contains("response_format"));

  llm.will_answer(chat_text("끈이 늘었습니다."));
  summary("odd");
  // Versions 2.5 and "2" are not whole numbers, so both are written as v1 in the prompt.
  EXPECT_THAT(llm.last_call().user(), StartsWith("다음은 이전 견적(v1)과 현재 견적(v1)의 차이입니다.\n"));

  llm.will_answer(chat_error(400, "no such model"));
  // A refused model call does not fail the command: the difference is still returned, with a null
  // text and the error beside it.
  const Json failed = summary("v3");
  EXPECT_EQ(failed.at("llm"), nullptr);
  EXPECT_THAT(json::text_or(failed, "error"), HasSubstr("no such model"));
  EXPECT_EQ(failed["diff"], diff("v3")["diff"]);
}

}  // namespace
}  // namespace test
