// Price and quantity texts as a model or the owner writes them, through every road that reads one: each is
// read as it stands, or left empty and asked about, never guessed.
#include "engine.h"

namespace test {
namespace {

struct FigureCase {
  // The name of the line's field, "unitPrice" or "qty". The tests also use it as the JSON key, and
  // to choose the kind of figure to ask for.
  const char* field;
  const char* written;
  /// The value read, or null when the figure is left empty for the owner to give.
  Json read;
};

// The position of a case matters: lines, questions and answers are matched to it by index. Where
// both separators occur, the last one marks the decimals, so "1.200,50" is 1200.5, while "1,5"
// alone could be either and stays empty. "2만 9천원" is 2 × 10,000 + 9 × 1,000. Letters that look
// like digits, ranges, alternatives and approximations give null.
const std::vector<FigureCase>& figure_cases() {
  static const std::vector<FigureCase> CASES = {
      {"unitPrice", "15,000원", 15000.0},
      {"unitPrice", "₩1,200.50", 1200.5},
      {"unitPrice", "1.200,50", 1200.5},
      {"unitPrice", "1.2k", 1200.0},
      {"unitPrice", "2만 9천원", 29000.0},
      {"unitPrice", "오천원", 5000.0},
      {"unitPrice", "１,５００원", 1500.0},
      {"unitPrice", "١٢٠٠ 원", 1200.0},
      {"unitPrice", "₩1,2OO", nullptr},
      {"unitPrice", "l,200원", nullptr},
      {"unitPrice", "1,5", nullptr},
      {"unitPrice", "2~3만원", nullptr},
      {"unitPrice", "$12", nullptr},
      {"unitPrice", "문의", nullptr},
      {"unitPrice", "1,000원 또는 2,000원", nullptr},
      {"qty", "10개", 10.0},
      {"qty", "3EA", 3.0},
      {"qty", "１０개", 10.0},
      {"qty", "열 개", 10.0},
      {"qty", "두 개", 2.0},
      {"qty", "열두 박스", 12.0},
      {"qty", "스무 장", 20.0},
      {"qty", "½", 0.5},
      {"qty", "1,000 박스", 1000.0},
      {"qty", "1,5", nullptr},
      {"qty", "3~5개", nullptr},
      {"qty", "약 10개", nullptr},
      {"qty", "⅓", nullptr},
      {"qty", "10개 (박스당 5개)", nullptr},
      {"qty", "넉넉히", nullptr},
  };
  return CASES;
}

/// A line for each case, its figure as the case writes it and the other one plain.
Json lines_as_written() {
  Json lines = Json::array();
  for (const FigureCase& test : figure_cases()) {
    // The other figure is plain, so an amount that comes out empty can be due only to the figure
    // under test.
    Json line = {{"name", fmt::format("품목 {}", lines.size() + 1)}, {"qty", 1}, {"unitPrice", 1000}};
    line[test.field] = test.written;
    lines.push_back(line);
  }
  return lines;
}

class FigureTexts : public Engine {
 protected:
  /// Each line holds what its case reads as, and the draft asks for each figure left empty.
  static void expect_read(const Json& draft) {
    const Json& lines = draft["items"];
    // A fatal check, because the loop indexes both lists together. It leaves this function but not
    // the test that called it.
    ASSERT_EQ(lines.size(), figure_cases().size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const FigureCase& test = figure_cases()[i];
      SCOPED_TRACE(test.written);
      EXPECT_EQ(lines[i][test.field], test.read);
      // A question counts only when it points at this line and field and quotes the text as it was
      // written, so the owner can see what was not understood.
      const bool asked = std::ranges::any_of(draft["openQuestions"], [&](const Json& question) {
        return question["itemIndex"] == i && question["field"] == test.field &&
               json::text_or(question, "question").contains(test.written);
      });
      // Works in both directions: an unread figure needs its question, and a figure that was read
      // must not have one.
      EXPECT_EQ(asked, test.read.is_null());
      if (test.read.is_null()) {
        EXPECT_EQ(lines[i]["amount"], nullptr);
      }
    }
  }
};

TEST_F(FigureTexts, AreReadOrAskedForInDrafts) {
  llm.will_answer(chat_json({{"title", "부품 견적"}, {"items", lines_as_written()}}));
  const Json draft =
      app().ok("quotation_draft", with_opts({{"requestText", "부품 견적 부탁드립니다"}}))["draft"];
  expect_read(draft);
}

TEST_F(FigureTexts, AreReadOrAskedForInRevisions) {
  given("quotations", R"([{"id": "base", "version": 1, "items": [{"name": "품목 1"}]}])"_json);
  llm.will_answer(chat_json({{"title", "부품 견적 v2"}, {"items", lines_as_written()}}));
  const Json revision = app().ok(
      "quotation_revise", with_opts({{"baseQuotationId", "base"}, {"revisionText", "수정"}}))["quotation"];
  expect_read(revision);
  // The revision has to be stored as it was returned, with its empty figures and their questions.
  EXPECT_EQ(stored("quotations").back(), revision);
}

TEST_F(FigureTexts, AreReadOrLeftInAnswers) {
  Json quotation = {{"id", "q"}, {"items", Json::array()}, {"openQuestions", Json::array()}};
  // Builds one quotation with a line and a question for each case. Neither 7 nor 700 is a reading
  // in the table, so a figure left alone cannot be mistaken for one that was applied.
  for (const FigureCase& test : figure_cases()) {
    const size_t index = quotation["items"].size();
    quotation["items"].push_back(
        {{"name", fmt::format("품목 {}", index + 1)}, {"qty", 7}, {"unitPrice", 700}});
    quotation["openQuestions"].push_back(
        {{"id", fmt::format("q{}", index)}, {"itemIndex", index}, {"field", test.field}, {"question", "?"}});
  }
  given("quotations", Json::array({quotation}));

  for (size_t i = 0; i < figure_cases().size(); ++i) {
    const FigureCase& test = figure_cases()[i];
    SCOPED_TRACE(test.written);
    // The answers go one after another to the same stored quotation, so each must change its own
    // line. An answer that cannot be read is no error: it comes back as not applied and the figure
    // keeps its old value.
    const Json answered =
        app().ok("quotation_answer_question",
                 {{"quotationId", "q"}, {"questionId", fmt::format("q{}", i)}, {"answer", test.written}});
    EXPECT_EQ(answered["applied"], !test.read.is_null());
    const Json& line = answered["quotation"]["items"][i];
    EXPECT_EQ(line[test.field],
              test.read.is_null() ? Json(std::string_view(test.field) == "qty" ? 7 : 700) : test.read);
  }
}

TEST_F(FigureTexts, AreReadTheSameWayForThePage) {
  for (const FigureCase& test : figure_cases()) {
    const char* kind = std::string_view(test.field) == "qty" ? "quantity" : "price";
    const Json read = app().ok("quotation_read_figure", {{"text", test.written}, {"kind", kind}});
    EXPECT_EQ(read["value"], test.read) << test.written;
    // The doubt is filled exactly when there is no value, so the page has a reason to show for
    // every empty figure.
    EXPECT_EQ(json::text_or(read, "doubt").empty(), !test.read.is_null()) << test.written;
  }
  EXPECT_EQ(app().error("quotation_read_figure", {{"text", "1"}, {"kind", "weight"}}),
            "알 수 없는 숫자 종류: weight");
}

}  // namespace
}  // namespace test
