/*
 * Follows one quotation from request through saving, answering, revising, comparing and
 * translating to a new draft for the same customer. Ids and records from one answer feed the next
 * command, so a mismatch between two commands shows up here even if each works alone. Each model
 * reply must be queued just before its command.
 */
#include "engine.h"

namespace test {
namespace {

using Journey = Engine;

// Each command works on what the one before it really answered.
TEST_F(Journey, FromARequestToATranslatedRevision) {
  llm.will_answer(
      chat_text(R"({"title": "누리 포장 견적", "items": [{"name": "박스", "qty": 100}], "openQuestions": [
      {"itemIndex": 0, "field": "unitPrice", "question": "박스 단가는?", "promoteAs": "itemPrice"}]})"));
  const Json draft =
      app().ok("quotation_draft", with_opts({{"requestText", "박스 100개 견적 주세요"}}))["draft"];
  const Json first = app().ok("quotation_save", with_opts({{"draft", draft}}))["quotation"];
  app().ok("quotation_answer_question", {{"quotationId", first["id"]},
                                         {"questionId", draft["openQuestions"][0]["id"]},
                                         {"answer", "1천5백원"}});

  llm.will_answer(chat_text(R"({"items": [{"name": "박스", "qty": 200, "unitPrice": 1500}]})"));
  const Json id =
      app().ok("quotation_revise",
               with_opts({{"baseQuotationId", first["id"]}, {"revisionText", "200개로"}}))["quotation"]["id"];
  EXPECT_THAT(llm.last_call().user(), HasSubstr("❓ 박스 단가는? → 💡 1천5백원"));
  // The answer set the price of the first version to 1,500, so the supply amount goes from 100 ×
  // 1,500 = 150,000 to 200 × 1,500 = 300,000.
  EXPECT_EQ(app().ok("quotation_diff", {{"currId", id}})["programmatic"],
            "1개 변경 · 공급가액 +150,000원 (100.0%)");

  llm.will_answer(chat_text("수량이 늘었습니다."));
  EXPECT_EQ(app().ok("quotation_diff_summary", {{"currId", id}})["llm"], "수량이 늘었습니다.");
  llm.will_answer(
      chat_text(R"({"title": "Nuri v2", "items": [{"line": 1, "name": "Box", "unit": "each"}]})"));
  app().ok("quotation_translate", {{"id", id}, {"targetLang", "en"}});
  EXPECT_EQ(stored("quotations").at(1)["translations"]["en"]["title"], "Nuri v2");

  llm.will_answer(chat_text("{}"));
  app().ok("quotation_draft",
           with_opts({{"requestText", "박스 또 주세요"}, {"customerId", first["customerId"]}}));
  // The answered price has become a catalog item through promoteAs, and the revision appears in
  // the customer's history.
  EXPECT_THAT(llm.last_call().user(),
              AllOf(HasSubstr("- [IT-0001] 박스 (건, 공급가 1500.0"), HasSubstr("  · 박스 x200 건 @1500")));
}

}  // namespace
}  // namespace test
