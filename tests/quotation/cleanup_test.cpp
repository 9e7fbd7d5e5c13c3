/*
 * Feeds untidy drafts to the quotation cleanup and checks the completed lines and questions.
 * Prices written as text become numbers, gaps get defaults, and questions are added, thinned out
 * or pointed at their line's new position. The drafts are plain JSON, so no application is
 * started.
 */
#include "quotation/cleanup.h"

#include "support/testing.h"

namespace test {
namespace {

// Takes the draft by value because the cleanup works in place.
Json cleaned(Json draft) {
  quotation::normalize_draft(draft);
  return draft;
}

TEST(Cleanup, CompletesEveryLine) {
  // The first line's amount of 7 gives way to 100 × 1,500 = 150,000. In the fourth, 1e300 × 1e300
  // overflows and the amount becomes null. The discount has no unit price, so its own amount is
  // read and kept as -5,000. The null entry becomes a line of defaults.
  Json draft = cleaned(R"({"extra": 1, "items": [
      {"name": "박스", "qty": 100, "unitPrice": "1,500원", "amount": 7, "costCategory": "Labor", "confidence": "높음"},
      {"qty": "3", "unit": "", "unitPrice": 1500, "costPrice": "1천원", "costCategory": "overhead", "workHours": "2"},
      {"unitPrice": "문의", "confidence": 0.9},
      {"qty": 1e300, "unitPrice": 1e300},
      {"name": "할인", "amount": "-5,000원"},
      null]})"_json);
  // A price that does not read is asked for.
  ASSERT_THAT(draft["openQuestions"], SizeIs(1));
  // Counted from 0, this is the line whose price is "문의"; its unitPrice turns null, and the
  // question quotes the original text.
  EXPECT_EQ(draft["openQuestions"][0]["itemIndex"], 2);
  EXPECT_EQ(draft["openQuestions"][0]["field"], "unitPrice");
  EXPECT_THAT(json::text_or(draft["openQuestions"][0], "question"), HasSubstr("단가 \"문의\""));
  // Checked above, and taken out so that the rest can be compared whole.
  draft.erase("openQuestions");

  // Compared as texts, since 100 and 100.0 are equal values.
  EXPECT_EQ(json::pretty(draft), json::pretty(R"({"extra": 1, "items": [
      {"name": "박스", "qty": 100.0, "unit": "건", "unitPrice": 1500.0, "amount": 150000.0, "confidence": 0.4,
       "costPrice": 1500.0, "costCategory": "material", "workHours": null, "hourlyRate": null, "itemId": null},
      {"qty": 3.0, "unit": "", "unitPrice": 1500, "amount": 4500.0, "confidence": 0.4,
       "costPrice": 1000.0, "costCategory": "overhead", "workHours": "2", "hourlyRate": null, "itemId": null},
      {"qty": 1.0, "unit": "건", "unitPrice": null, "amount": null, "confidence": 0.4,
       "costPrice": null, "costCategory": "material", "workHours": null, "hourlyRate": null, "itemId": null},
      {"qty": 1e300, "unit": "건", "unitPrice": 1e300, "amount": null, "confidence": 1.0,
       "costPrice": 1e300, "costCategory": "material", "workHours": null, "hourlyRate": null, "itemId": null},
      {"name": "할인", "qty": 1.0, "unit": "건", "amount": -5000.0, "confidence": 0.4,
       "costPrice": null, "costCategory": "material", "workHours": null, "hourlyRate": null, "itemId": null},
      {"qty": 1.0, "unit": "건", "amount": null, "confidence": 0.4,
       "costPrice": null, "costCategory": "material", "workHours": null, "hourlyRate": null, "itemId": null}
      ]})"_json));
}

TEST(Cleanup, KeepsAnsweredQuestionsAndThreeUsefulOnes) {
  // The first text only asks for confirmation and is dropped, yet the similar question "a" stays
  // because it was answered. The open ones kept are "납기는?", "b", whose null does not count as
  // answered, and the 7; that makes three, so "넷째는?" goes. Answered ones do not use up the limit,
  // so "c" stays.
  Json questions = cleaned(R"({"openQuestions": [
      "이대로 진행하나요?", "납기는?", {"id": "a", "question": "맞습니까?", "answered": true},
      {"id": "b", "answered": null, "field": "qty"}, 7, "넷째는?", {"id": "c", "answered": true}]})"_json)
      ["openQuestions"];

  // The generated id has a varying part, so it is matched by pattern and removed before the exact
  // comparison.
  EXPECT_THAT(json::text_or(questions[0], "id"), testing::MatchesRegex("q-[0-9]{13}-1"));
  questions[0].erase("id");
  EXPECT_EQ(questions, R"([
      {"question": "납기는?", "itemIndex": null, "answered": false, "answer": null, "field": "general", "promoteAs": "note"},
      {"id": "a", "question": "맞습니까?", "answered": true, "answer": null, "field": "general", "promoteAs": "note"},
      {"id": "b", "answered": null, "answer": null, "field": "qty", "promoteAs": "note"},
      7,
      {"id": "c", "answered": true, "answer": null, "field": "general", "promoteAs": "note"}])"_json);
}

TEST(Cleanup, QuestionsFollowTheirLineWhenJunkIsDropped) {
  const Json draft = cleaned(R"({"items": ["junk", {"name": "박스"}, [], {"name": "끈"}],
                                 "openQuestions": [{"itemIndex": 1}, {"itemIndex": 2}, {"itemIndex": 3}]})"_json);

  EXPECT_THAT(draft["items"], SizeIs(2));
  EXPECT_EQ(draft["openQuestions"][0]["itemIndex"], 0);
  EXPECT_EQ(draft["openQuestions"][1]["itemIndex"], nullptr);
  EXPECT_EQ(draft["openQuestions"][2]["itemIndex"], 1);
}

}  // namespace
}  // namespace test
