/*
 * Answers a quotation's open questions through the application's command and checks where each
 * answer ends up: in the quotation line, the item catalog, the glossary or a private memo. The
 * fixture stores one quotation and four catalog items, and each test then reads the stored
 * collections back. A question's itemIndex, field and promoteAs, together with whether its text
 * can be read as a value, decide the destination.
 */
#include "engine.h"

namespace test {
namespace {

class Answers : public Engine {
 protected:
  Answers() {
    // Two items share a name and differ in spec, so a match by name alone would be ambiguous. The
    // trashed one holds the highest code.
    given("items", R"([{"id": "linked", "code": "IT-0001", "name": "상자"},
                       {"id": "small", "code": "IT-0002", "name": "끈", "spec": "소"},
                       {"id": "large", "code": "IT-0003", "name": "끈", "spec": "대"},
                       {"id": "trashed", "code": "IT-0007", "name": "풀", "deletedAt": "x"}])"_json);
    given("quotations", R"([{"id": "q", "title": "포장 견적", "translations": {"en": {}},
        "items": [{"itemId": "linked", "name": "박스", "qty": 10, "unitPrice": null, "amount": null},
                  {"name": "끈", "spec": "대", "qty": 2, "unitPrice": 100, "amount": 200},
                  {"itemId": "trashed", "name": "풀", "unit": "통"}],
        "openQuestions": ["글만 있는 질문",
          {"id": "price", "itemIndex": 0, "field": "unitPrice", "promoteAs": "itemPrice", "question": "박스 단가는?"},
          {"id": "cost", "itemIndex": 1, "field": "costPrice", "promoteAs": "itemPrice", "question": "끈 원가는?"},
          {"id": "qty", "itemIndex": 1, "field": "qty", "promoteAs": "itemPrice", "question": "끈 수량은?"},
          {"id": "spec", "itemIndex": 2, "field": "spec", "promoteAs": "itemPrice", "question": "풀 규격은?"},
          {"id": "stray", "itemIndex": 3, "field": "unitPrice", "promoteAs": "itemPrice", "question": "박스 단가는?"},
          {"id": "term", "field": "general", "promoteAs": "term", "question": "도무송이란?"},
          {"id": "note", "field": "general", "promoteAs": "note", "question": "🌐 제주 배송비는?"}]}])"_json);
  }

  static Json args(const char* question, const char* text, const char* quotation = "q") {
    return {{"quotationId", quotation}, {"questionId", question}, {"answer", text}};
  }

  Json answer(const char* question, const char* text) {
    return app().ok("quotation_answer_question", args(question, text));
  }
};

TEST_F(Answers, APriceGoesIntoItsLineAndItsCatalogItem) {
  // Reads as 2 × 10,000 + 9 × 1,000 = 29,000; with a quantity of 10 the line's amount becomes
  // 290,000.
  const Json answered = answer("price", "2만 9천원");

  const Json& quotation = answered["quotation"];
  EXPECT_EQ(quotation, stored("quotations")[0]);
  EXPECT_EQ(quotation["items"][0]["amount"], 290000);
  EXPECT_EQ(quotation["openQuestions"][1]["answered"], true);
  EXPECT_EQ(quotation["openQuestions"][1]["answer"], "2만 9천원");
  EXPECT_THAT(json::text_or(quotation["openQuestions"][1], "answeredAt"), EndsWith("+00:00"));
  // A price is not translated text, so the translations stay valid.
  EXPECT_TRUE(quotation.contains("translations"));
  EXPECT_EQ(stored("items")[0]["defaultUnitPrice"], 29000);
  EXPECT_THAT(app().audit(),
              ElementsAre("audit.quotation ANSWER: id=q, field=unitPrice, saved_to=📦 품목 사전: 상자"));

  // The 2 is a quantity and 70 the price. The line has no itemId, so its item is found by name and
  // spec: the large one at index 2, with no fifth item made.
  const Json cost = answer("cost", "2개 기준 70원");
  EXPECT_EQ(cost["applied"], true);
  EXPECT_EQ(cost["quotation"]["items"][1]["costPrice"], 70);
  EXPECT_EQ(stored("items")[2]["defaultCostPrice"], 70);
  EXPECT_THAT(stored("items"), SizeIs(4));
}

TEST_F(Answers, ASpecMakesANewItemAndOutdatesTheTranslations) {
  const Json quotation = answer("spec", "500g")["quotation"];

  EXPECT_EQ(quotation["items"][2]["spec"], "500g");
  // The spec is part of what was translated, so the old translations no longer fit.
  EXPECT_FALSE(quotation.contains("translations"));
  // The line's linked item is in the trash, so a new one is added rather than that one changed.
  // Its code still counts past the trashed IT-0007, which keeps codes unique.
  const Json item = stored("items").at(4);
  EXPECT_EQ(item["code"], "IT-0008");
  EXPECT_EQ(item["name"], "풀");
  EXPECT_EQ(item["spec"], "500g");
  EXPECT_EQ(item["defaultUnit"], "통");
}

TEST_F(Answers, ATermGoesIntoTheGlossaryOnce) {
  answer("term", "자르기");
  // A second answer to the same question replaces the definition instead of adding a second term.
  answer("term", "모양 따내기");

  ASSERT_THAT(stored("terms"), SizeIs(1));
  EXPECT_EQ(stored("terms")[0]["definition"], "모양 따내기");
}

TEST_F(Answers, WhatFitsNowhereElseBecomesAPrivateMemoOfItsOwn) {
  const Json items = stored("items");
  const Json lines = stored("quotations")[0]["items"];

  // Two amounts leave no single price to apply.
  EXPECT_EQ(answer("price", "1,500원 또는 2,000원")["applied"], false);
  answer("stray", "900원");
  // The note mentions money but belongs to no line. It is compared before the quantity answer
  // below, which does change a line.
  EXPECT_EQ(answer("note", "5천원 추가")["quotation"]["items"], lines);
  // 5 × 100 = 500: the quantity reaches the line, but the catalog has no place for it.
  EXPECT_EQ(answer("qty", "5개")["quotation"]["items"][1]["amount"], 500);

  EXPECT_EQ(stored("items"), items);
  // One folder for each of the four answers above.
  EXPECT_THAT(stored("corpusFolders"), SizeIs(4));
  for (const Json& chunk : stored("corpusChunks"))
    EXPECT_THAT(json::text_or(chunk, "folderPath"), StartsWith("📝"));

  llm.will_answer(chat_text("{}"));
  // A later draft on the same subject must find the memo and pass its answer to the model.
  app().ok("quotation_draft", with_opts({{"requestText", "제주 배송비"}}));
  EXPECT_THAT(llm.last_call().user(), HasSubstr("답변: 5천원 추가"));
}

TEST_F(Answers, AFailureLeavesTheQuestionOpen) {
  const Json before = stored("quotations");
  EXPECT_EQ(app().error("quotation_answer_question", args("price", "1", "nothing")), "견적 없음");
  // The bare-text question has no id, and an empty id must not match it.
  EXPECT_EQ(app().error("quotation_answer_question", args("", "1")), "질문을 찾을 수 없습니다.");
  // With the catalog unwritable, the price answer must fail as a whole: no question marked as
  // answered, no line changed and no audit entry.
  const BlockedWrites blocked(collection_file("items"));
  app().error("quotation_answer_question", args("price", "1"));

  EXPECT_EQ(stored("quotations"), before);
  EXPECT_THAT(app().audit(), IsEmpty());
}

}  // namespace
}  // namespace test
