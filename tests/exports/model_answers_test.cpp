// What a model answers, through the real driver and back out of the documents: each kind of answer shows
// the right figure beside the right name, or is refused with a text that names the line.
#include <functional>

#include "base/regex.h"
#include "base/text.h"
#include "office/document_text.h"
#include "quotation/engine.h"

namespace test {
namespace {

// A list with one quotation, since the fixture stores it as the whole "quotations" collection. The
// figures inside its texts (M8, 10, 30, 5 and the date) are what a translation is compared with,
// and its empty fields are those a translation must leave empty. The line amounts are 50,000, 10 ×
// 1,200 = 12,000 and 2 × 3,000 = 6,000.
Json source_quotation() {
  return R"([{"id": "q", "version": 1, "title": "볼트 설치 견적", "replyDraft": "견적서를 참고해주세요. 감사합니다.",
    "terms": {"deliveryDate": "30일 이내", "paymentTerms": "", "validUntil": "2025-01-31"},
    "items": [
      {"name": "볼트 M8", "spec": "스테인리스, 10개 묶음", "qty": 1, "unit": "묶음", "unitPrice": 50000, "note": ""},
      {"name": "설치", "spec": "현장", "qty": 10, "unit": "식", "unitPrice": 1200, "note": ""},
      {"name": "포장", "spec": "", "qty": 2, "unit": "박스", "unitPrice": 3000, "note": "5일 이내"}]}])"_json;
}

/// A translator's answer: title, reply, delivery, valid, then name, spec, unit and note of each line. The
/// source has no payment terms.
Json translator_answer(const std::vector<const char*>& texts) {
  // The first four texts are read without a check, so a caller has to pass at least four.
  Json answer = {{"title", texts[0]}, {"reply", texts[1]}, {"delivery", texts[2]},
                 {"payment", ""},     {"valid", texts[3]}, {"items", Json::array()}};
  // Takes four texts for each line and leaves out an incomplete group at the end. The 16 texts of
  // english() give three lines, numbered from 1 by the count of lines already added.
  for (size_t at = 4; at + 4 <= texts.size(); at += 4) {
    answer["items"].push_back({{"line", answer["items"].size() + 1},
                               {"name", texts[at]},
                               {"spec", texts[at + 1]},
                               {"unit", texts[at + 2]},
                               {"note", texts[at + 3]}});
  }
  return answer;
}

Json english() {
  // The date is turned round and "5일" becomes "05 days", yet the first case below is accepted with
  // this answer. Figures are thus compared by value and not by their spelling.
  return translator_answer({"Bolt installation quotation", "Please see the quotation. Thank you.",
                            "Within 30 days", "31/01/2025", "Bolt M8", "Stainless, bundle of 10", "bundle",
                            "", "Installation", "On site", "lot", "", "Packing", "", "box",
                            "Within 05 days"});
}

Json french() {
  return translator_answer({"Devis d'installation de boulons",
                            "Veuillez trouver notre devis ci-joint. Merci.", "Sous 30 jours", "31/01/2025",
                            "Boulon M8", "Inox, lot de 10", "lot", "", "Installation", "Sur site", "forfait",
                            "", "Emballage", "", "boîte", "Sous 05 jours"});
}

Json japanese() {
  // The last note has a full-width "５", which has to count as the 5 of the source and is still
  // printed as it was written.
  return translator_answer({"ボルト設置のお見積り", "お見積書をご確認ください。よろしくお願いいたします。",
                            "30日以内", "2025年1月31日", "ボルト M8", "ステンレス、10個入り", "束", "",
                            "設置", "現場", "式", "", "梱包", "", "箱", "５日以内"});
}

/// The cells of the page's line that names `name`, tags taken out.
std::string page_row_of(const std::string& page, const std::string& name) {
  // The match is lazy and may cross line breaks, so each match ends at the first closing tag and
  // holds one table line.
  static const Regex ROW(R"((?s)<tr>(.*?)</tr>)");
  static const Regex TAG(R"(<[^>]*>)");
  for (const Regex::Match& row : ROW.find_all(page)) {
    // Each tag turns into a bar, so a cell that holds just 1 reads "|1|" and cannot be mistaken
    // for part of 10 or 1,200.
    const std::string cells = TAG.replace_all(row.groups[1], "|");
    if (cells.contains(name)) return std::string(cells);
  }
  // A missing line comes back as a text that names it, so the failed comparison says which one was
  // sought.
  return "(no line " + name + ")";
}

/// The document's line that names `name`, its cells joined by " | ". The DOCX text gives each cell a line of
/// its own, the workbook's gives each row one.
std::string printed_line(const std::string& document, const std::string& name) {
  const std::vector<std::string_view> lines = text::split(document, "\n");
  // A line equal to the name marks the DOCX form. Six lines from there cover name, spec, quantity,
  // unit, unit price and amount, or fewer if the document ends sooner.
  const auto found = std::ranges::find(lines, name);
  if (found != lines.end()) {
    const auto end = found + std::min<std::ptrdiff_t>(6, lines.end() - found);
    return text::join(std::vector<std::string_view>(found, end), " | ");
  }
  // In a workbook row the name is followed by a separator, so asking for both passes over a line
  // that merely mentions the name elsewhere.
  const auto row =
      std::ranges::find_if(lines, [&](std::string_view line) { return line.contains(name + " |"); });
  return row == lines.end() ? "(no line " + name + ")" : std::string(*row);
}

using Edit = std::function<void(Json&)>;

struct TranslationCase {
  const char* kind;
  const char* lang;
  // Works on a fresh copy of the English answer and may change parts of it or replace it whole.
  Edit edit;
  /// The start of the refusal, or nothing when the answer is taken.
  const char* refusal;
  /// Names with what their page line must show.
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
};

// Stores the source quotation before each test, then sends commands through the app with a
// prepared model answer. The answer has to be set before the command is sent, since the command is
// what asks the model.
class ModelAnswers : public Engine {
 protected:
  ModelAnswers() { given("quotations", source_quotation()); }

  /// The page of a translation that is not stored yet.
  Result<Json> export_page(const char* lang, const Json& answer) {
    llm.will_answer(chat_text(json::compact(answer)));
    return app().await(
        app().send("quotation_export_pdf_lang", {{"id", "q"}, {"lang", lang}, {"signed", false}}));
  }

  /// A translation that replaces any stored one.
  Result<Json> translate(const char* lang, const Json& answer) {
    // Without "force" a translation stored by an earlier case could be used, and the answer under
    // test might not be read.
    llm.will_answer(chat_text(json::compact(answer)));
    return app().await(
        app().send("quotation_translate", {{"id", "q"}, {"targetLang", lang}, {"force", true}}));
  }
};

TEST_F(ModelAnswers, TranslationsKeepEachLinesFiguresAndTheirLanguage) {
  // The inner lambda copies its three arguments because it is kept in the table and runs long
  // after this call has returned.
  const auto item = [](size_t line, const char* key, const char* value) {
    return [=](Json& answer) { answer["items"][line][key] = value; };
  };
  // Every refused case breaks one rule: line numbers must match the source, each field may hold
  // only figures of its own source field, an empty field stays empty, and the text must be in the
  // language asked for. "M10" is refused in the name although the spec of that same line holds a
  // 10. The accepted cases use en, fr and ja once each, so that each export finds no stored
  // translation.
  const TranslationCase cases[] = {
      {"lines in another order",
       "en",
       [](Json& answer) { std::ranges::reverse(answer["items"]); },
       nullptr,
       {{"Bolt M8", {"Stainless, bundle of 10", "|1|", "bundle", "50,000"}},
        {"Installation", {"On site", "|10|", "lot", "1,200", "12,000"}}}},
      {"numbers that do not match the lines",
       "en",
       [](Json& answer) {
         answer["items"][0]["line"] = 3;
         answer["items"][2]["line"] = 2;
       },
       "번역 실패: 품목 번호 불일치 (원본 1, 2, 3 / 번역 3, 2, 2)",
       {}},
      {"lines without numbers",
       "en",
       [](Json& answer) {
         for (Json& line : answer["items"]) line.erase("line");
       },
       "번역 실패: 품목 번호 불일치 (원본 1, 2, 3 / 번역 ?, ?, ?)",
       {}},
      {"a changed size",
       "en",
       item(0, "name", "Bolt M10"),
       "번역 실패: 번역 숫자 불일치: 'items[0].name' 의 번역에 원본에 없는 숫자 M10 ",
       {}},
      {"a changed count",
       "en",
       item(0, "spec", "Stainless, bundle of 100"),
       "번역 실패: 번역 숫자 불일치: 'items[0].spec' 의 번역에 원본에 없는 숫자 100",
       {}},
      {"changed days",
       "en",
       [](Json& answer) { answer["delivery"] = "Within 70 days"; },
       "번역 실패: 번역 숫자 불일치: 'terms.deliveryDate' 의 번역에 원본에 없는 숫자 70",
       {}},
      {"an added discount",
       "en",
       [](Json& answer) { answer["title"] = "Bolt installation quotation (50% off)"; },
       "번역 실패: 번역 숫자 불일치: 'title' 의 번역에 원본에 없는 숫자 50",
       {}},
      {"a price in an empty note",
       "en",
       item(1, "note", "Unit price KRW 1, total KRW 1"),
       "번역 실패: 번역 추가: 'items[1].note' 필드가 원본에 비어 있는데",
       {}},
      {"an invented total",
       "en",
       [](Json& answer) { answer["reply"] = "Total: KRW 1 only."; },
       "번역 실패: 번역 숫자 불일치: 'reply' 의 번역에 원본에 없는 숫자 1",
       {}},
      {"English for Japanese",
       "ja",
       [](Json&) {},
       "번역 실패: 번역 언어 불일치: 번역 응답이 영어입니다 (요청 언어 일본어).",
       {}},
      {"the Korean echoed",
       "en",
       [](Json& answer) {
         // Copied out of the temporary list, which is gone after this statement. With the source
         // texts put back, the lines and figures all agree, so only the language can be the ground
         // for refusal.
         const Json source = source_quotation()[0];
         answer["title"] = source["title"];
         answer["reply"] = source["replyDraft"];
         answer["delivery"] = source["terms"]["deliveryDate"];
         for (size_t i = 0; i < 3; ++i)
           for (const char* key : {"name", "spec", "unit", "note"})
             answer["items"][i][key] = source["items"][i][key];
       },
       "번역 실패: 번역 언어 불일치: 번역 응답이 한국어 원문 그대로입니다",
       {}},
      {"control characters",
       "fr",
       [](Json& answer) {
         answer = french();
         // The length is given because the constructor would otherwise stop at the first NUL. It
         // counts six letters, NUL, ESC, the three characters of " M8" and the literal's own
         // closing NUL, so a control character stands at the end as well.
         answer["items"][0]["name"] = std::string("Boulon\0\x1B M8", 12);
         answer["reply"] = "Merci.\r\nÀ bientôt.";
       },
       nullptr,
       {{"Boulon M8", {"50,000"}}, {"Installation", {"12,000"}}}},
      {"Japanese, with figures written otherwise",
       "ja",
       [](Json& answer) { answer = japanese(); },
       nullptr,
       {{"ボルト M8", {"50,000"}}, {"梱包", {"５日以内", "6,000"}}}},
  };

  for (const TranslationCase& test : cases) {
    SCOPED_TRACE(test.kind);
    Json answer = english();
    test.edit(answer);
    // Compared after a refusal: a rejected answer must leave the stored quotations as they were,
    // including translations that earlier cases added.
    const Json before = stored("quotations");
    if (test.refusal) {
      const Result<Json> translated = translate(test.lang, answer);
      // If the answer is wrongly accepted, the text "(taken)" makes the failure readable, and
      // error() is not called on a success.
      EXPECT_THAT(translated ? "(taken)" : translated.error(), StartsWith(test.refusal));
      EXPECT_EQ(stored("quotations"), before);
      continue;
    }
    const Result<Json> exported = export_page(test.lang, answer);
    ASSERT_TRUE(exported) << exported.error();
    // The path that the export returns names a file with the page's HTML, so its table lines can
    // be searched directly.
    const std::string page = read_file(json::text_or(*exported, "path"));
    for (const auto& [name, shown] : test.rows) {
      for (const std::string& cell : shown) EXPECT_THAT(page_row_of(page, name), HasSubstr(cell)) << name;
    }
    EXPECT_FALSE(page.contains('\0') || page.contains('\x1B') || page.contains('\r'));
  }
  // One translation for each accepted case, which shows that exporting a page also stores the
  // translation it asked for.
  EXPECT_THAT(stored("quotations")[0]["translations"], SizeIs(3));
  EXPECT_EQ(stored("quotations")[0]["translations"]["fr"]["reply"], "Merci.\nÀ bientôt.");
}

// One line as the model writes it, then the price and quantity expected in the draft. A null price
// means that none could be read, and checked means that the line's confidence falls below 0.5.
struct LineCase {
  Json written;
  Json price;
  double qty;
  bool checked;
};

TEST_F(ModelAnswers, PricesAndQuantitiesAreReadAsWrittenAndTheDocumentsPrintThem) {
  // A dot before three digits groups thousands, so "₩1.200" is 1200. "조" counts 10^12, making
  // "9999조원" 9.999e15, and "경" counts 10^16. A dollar price is not taken as won and gives null,
  // and a missing quantity becomes 1. The plain number 1500 keeps its high confidence even though
  // its quantity is a text.
  const LineCase cases[] = {
      {R"({"name": "볼트", "unitPrice": "₩1.200", "qty": "10"})"_json, 1200.0, 10, true},
      {R"({"name": "너트", "unitPrice": "12.000원", "qty": "10개"})"_json, 12000.0, 10, true},
      {R"({"name": "와셔", "unitPrice": "$12", "qty": "3EA"})"_json, nullptr, 3, true},
      {R"({"name": "공장", "unitPrice": "9999조원", "qty": 1})"_json, 9.999e15, 1, true},
      {R"({"name": "땅", "unitPrice": "1경원"})"_json, 1e16, 1, true},
      {R"({"name": "나사", "unitPrice": 1500, "qty": "10", "confidence": 0.9})"_json, 1500, 10, false},
  };
  Json lines = Json::array();
  for (const LineCase& test : cases) lines.push_back(test.written);
  // Neither of these is an object, so both are left out of the draft and quoted in its first open
  // question.
  lines.push_back("볼트 3개");
  lines.push_back(5);
  llm.will_answer(chat_json({{"title", "부품 견적"}, {"items", lines}}));
  Json draft = app().ok("quotation_draft", with_opts({{"requestText", "부품 견적 부탁드립니다"}}))["draft"];

  ASSERT_THAT(draft["items"], SizeIs(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Json& line = draft["items"][i];
    SCOPED_TRACE(json::compact(cases[i].written));
    EXPECT_EQ(line["unitPrice"], cases[i].price);
    EXPECT_EQ(line["qty"], cases[i].qty);
    EXPECT_EQ(json::number_or(line, "confidence") < 0.5, cases[i].checked);
  }
  ASSERT_THAT(draft["openQuestions"], SizeIs(2));
  EXPECT_THAT(json::text_or(draft["openQuestions"][0], "question"),
              HasSubstr("AI 응답의 품목 2개를 품목으로 읽지 못해 뺐습니다 (\"볼트 3개\", 5)"));
  EXPECT_THAT(json::text_or(draft["openQuestions"][1], "question"), HasSubstr("'와셔'의 단가 \"$12\""));

  // A price can be read and still be refused on saving, with an error that names the line.
  EXPECT_THAT(app().error("quotation_save", with_opts({{"draft", draft}, {"customerName", "한빛"}})),
              HasSubstr("공장"));
  // The reference points into the draft itself, so erasing here changes what is saved next. The
  // half-open range takes out the lines at 3 and 4, "공장" and "땅", and leaves "와셔" with its null
  // price.
  auto& kept = draft["items"].get_ref<Json::array_t&>();
  kept.erase(kept.begin() + 3, kept.begin() + 5);
  const Json saved = app().ok("quotation_save", with_opts({{"draft", draft}, {"customerName", "한빛"}}));
  const std::string id(json::text_or(saved["quotation"], "id"));

  const std::string docx =
      office::docx_text(read_file(json::text_or(app().ok("quotation_export_docx", {{"id", id}}), "path")))
          .value();
  const std::string xlsx =
      office::xlsx_text(read_file(json::text_or(app().ok("quotation_export_xlsx", {{"id", id}}), "path")))
          .value();
  const std::pair<const char*, const char*> printed[] = {{"볼트", "10 | 건 | 1,?200 | 12,?000"},
                                                         {"너트", "10 | 건 | 12,?000 | 120,?000"},
                                                         {"나사", "10 | 건 | 1,?500 | 15,?000"}};
  for (const auto& [name, figures] : printed) {
    EXPECT_THAT(printed_line(docx, name), testing::ContainsRegex(figures));
    EXPECT_THAT(printed_line(xlsx, name), testing::ContainsRegex(figures));
  }

  // An answer without items is refused instead of being taken as a quotation with no lines.
  llm.will_answer(chat_text(R"({"title": "부품 견적"})"));
  EXPECT_EQ(
      app().error("quotation_revise", with_opts({{"baseQuotationId", id}, {"revisionText", "수량 변경"}})),
      "AI 응답에 품목이 없습니다. 다시 시도해주세요.");
  // Revised prices are read by the same rules: 12,000 × 20 gives 240,000, and the line again gets
  // a low confidence.
  llm.will_answer(chat_text(R"({"items": [{"name": "너트", "unitPrice": "12.000원", "qty": "20개"}]})"));
  const Json revised = app().ok(
      "quotation_revise", with_opts({{"baseQuotationId", id}, {"revisionText", "수량 변경"}}))["quotation"];
  EXPECT_EQ(revised["items"][0]["amount"], 240000.0);
  EXPECT_LT(json::number_or(revised["items"][0], "confidence"), 0.5);
  // The fixture's source, the saved quotation and its revision. The refused save and the refused
  // revision added nothing, and the accepted revision did not replace its base.
  EXPECT_THAT(stored("quotations"), SizeIs(3));
}

}  // namespace
}  // namespace test
