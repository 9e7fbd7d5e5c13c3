/*
 * Drives the translation command through the engine with a scripted model: what is sent, what is
 * stored, when a stored translation is reused, and when it is dropped. A call with a scripted
 * answer finishes at once, while one without waits at a gate, which lets a test edit the quotation
 * while a translation is under way. That order decides the overlapping tests: start the held call,
 * make the change, release, then await.
 */
#include <semaphore>

#include "engine.h"

namespace test {
namespace {

// Uneven on purpose of the checks below: spaces around the title are trimmed, the unknown key is
// ignored, and the line number "2" is accepted as text. The second line may lack spec, unit and
// note because its source has none to send.
Json english() {
  return R"({"title": " Packing ", "reply": "Thanks", "delivery": "March", "other": 1,
             "items": [{"line": 1, "name": "Box", "spec": "L", "unit": "pcs", "note": "[internal]"}, {"line": "2", "name": "Cord"}]})"_json;
}

/// The same in the script of the language, which a translation must hold.
Json answer_in(std::string_view code) {
  Json answer = english();
  if (code == "zh" || code == "zh-CN") answer["title"] = "包装";
  if (code == "ja") answer["title"] = "梱包";
  if (code == "ar") answer["title"] = "تغليف";
  return answer;
}

/// Made before the peer's threads, which use them.
struct Gates {
  std::counting_semaphore<> arrived{0};
  std::counting_semaphore<> released{0};
};

// The order of the bases matters: Gates is built before Engine and destroyed after it, so the
// handler never touches a semaphore that is gone.
class Translations : protected Gates, public Engine {
 protected:
  /// A call without a scripted answer is held until the test lets it go.
  Translations()
      : Engine([this](const ChatCall&) {
          // Tells start_held() that the request has reached the model; the answer then waits for
          // release. A timeout is ignored and answered anyway, so a failing test ends instead of
          // hanging.
          arrived.release();
          std::ignore = released.try_acquire_for(PATIENCE);
          return chat_json(english());
        }) {
    // The stored translations are a text instead of an object, and the first result has to replace
    // it. Both notes mention cost, which must not reach the model: the first is sent as "[내부]",
    // the second as an empty text.
    given("quotations",
          R"([{"id": "q", "title": "포장", "reply": "감사합니다", "terms": {"deliveryDate": "3월"},
        "translations": "damaged",
        "items": [{"name": "박스", "spec": "대", "unit": "개", "unitPrice": 15000, "note": "원가 12,000원"},
                  {"name": "끈", "note": "원가 ×1.3"}]}])"_json);
  }

  // A null force counts as not given, whereas the text "true" is refused as an invalid argument.
  static Json into(const char* lang, const Json& force = nullptr) {
    return {{"id", "q"}, {"targetLang", lang}, {"force", force}};
  }

  Json translate(const Json& args) {
    // Has to be scripted before the command runs, or the call would be held at the gate.
    llm.will_answer(chat_json(answer_in(json::text_or(args, "targetLang"))));
    return app().ok("quotation_translate", args);
  }

  std::int64_t start_held(const Json& args) {
    const std::int64_t call = app().send("quotation_translate", args);
    // Returns only once the model has been asked, so later edits in the test fall within the
    // translation.
    EXPECT_TRUE(arrived.try_acquire_for(PATIENCE));
    return call;
  }

  Json update(const Json& patch) { return app().ok("quotation_update", {{"id", "q"}, {"patch", patch}}); }

  static constexpr std::chrono::seconds PATIENCE{120};
};

TEST_F(Translations, SendsOnlyWhatTheCustomerMayReadAndKeepsTheResult) {
  write_user_state({{"velmontModel", "for-drafts"}});
  // The answer comes inside a Markdown code fence, which has to be stripped before parsing.
  llm.will_answer(chat_text("```json\n" + json::compact(english()) + "\n```"));

  const Json answer = app().ok("quotation_translate", into("fr"));

  const ChatCall call = llm.last_call();
  // Compared as exact text: keys sorted, absent fields sent as empty texts, and no unitPrice.
  EXPECT_EQ(
      call.user(),
      R"({"delivery":"3월","items":[{"line":1,"name":"박스","note":"[내부]","spec":"대","unit":"개"},)"
      R"({"line":2,"name":"끈","note":"","spec":"","unit":""}],"payment":"","reply":"감사합니다",)"
      R"json("sourceLanguage":"Korean (ko)","targetCode":"fr","targetLanguage":"Français","title":"포장","valid":""})json");
  EXPECT_THAT(call.system(),
              HasSubstr("translator. Translate the Korean source JSON into Français. Maintain"));
  // Pins the whole prompt, so a change of a single character in it means a new digest here.
  EXPECT_EQ(digest(call.system()), "a4a63f56908191fc0aab35dac4b031b87ef97fef1cb477a7b330ca020527819a");
  EXPECT_EQ(call.body["max_tokens"], 4000);
  EXPECT_NE(call.body["model"], "for-drafts");

  Json translation = answer["translation"];
  const Json record = stored("quotations")[0];
  EXPECT_EQ(record["translations"], Json({{"fr", translation}}));
  EXPECT_EQ(record["items"][0]["note"], "원가 12,000원");
  EXPECT_THAT(json::text_or(translation, "translatedAt"), EndsWith("+00:00"));
  // The time differs on each run; its form is checked first, then it is removed for the exact
  // comparison.
  translation.erase("translatedAt");
  EXPECT_EQ(
      translation,
      R"({"lang": "fr", "title": "Packing", "reply": "Thanks", "provider": "velmont", "model": "peer-model",
      "terms": {"deliveryDate": "March", "paymentTerms": "", "validUntil": ""},
      "items": [{"name": "Box", "spec": "L", "unit": "pcs", "note": "[internal]"},
                {"name": "Cord", "spec": "", "unit": "", "note": ""}]})"_json);

  EXPECT_EQ(answer["cached"], false);
  EXPECT_EQ(app().ok("quotation_translate", into("fr")),
            Json({{"ok", true}, {"cached", true}, {"translation", answer["translation"]}}));
  EXPECT_THAT(app().error("quotation_translate", into("fr", "true")), HasSubstr("invalid args `force`"));
  // One entry only: neither the cached answer nor the refused argument is recorded.
  EXPECT_THAT(app().audit(), ElementsAre("audit.quotation TRANSLATE: id=q, lang=fr"));
  EXPECT_EQ(translate(into("fr", true))["cached"], false);
  // The first request and the forced one; the cached answer asked the model nothing.
  EXPECT_THAT(llm.calls(), SizeIs(2));
}

TEST_F(Translations, NameTheLanguageAndKeepTheCodeAsGiven) {
  const std::pair<const char*, const char*> cases[] = {{"zh", "简体中文"},
                                                       {"zh-CN", "简体中文"},
                                                       {"ar", "العربية"},
                                                       {"ms", "Bahasa Melayu"},
                                                       {"de", "English"}};
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(translate(into(code))["translation"]["lang"], code);
    const Json sent = Json::parse(llm.last_call().user());
    EXPECT_EQ(sent["targetCode"], code);
    EXPECT_EQ(sent["targetLanguage"], name);
    EXPECT_THAT(llm.last_call().system(), HasSubstr(fmt::format("source JSON into {}. ", name)));
  }
  // zh and zh-CN share a language name but are stored as two translations.
  EXPECT_THAT(stored("quotations")[0]["translations"], SizeIs(5));
}

TEST_F(Translations, RefusesAnAnswerThatDroppedSomething) {
  const auto without = [](const char* path) {
    return json::compact(english().patch({{{"op", "remove"}, {"path", path}}}));
  };
  Json answer = english();
  // Two plain texts pass the count of items but carry no line numbers, hence "?, ?" in the
  // refusal.
  answer["items"] = {"Box", "Cord"};
  const std::string texts_for_items = json::compact(answer);
  const std::pair<std::string, const char*> cases[] = {
      {without("/items/1"), "번역 실패: 품목 개수 불일치 (원본 2 / 번역 1)"},
      {"7", "번역 실패: 품목 개수 불일치 (원본 2 / 번역 0)"},
      {without("/delivery"), "번역 실패: 번역 누락: 'terms.deliveryDate' 필드가"},
      {without("/items/1/name"), "번역 실패: 번역 누락: 'items[1].name' 필드가"},
      {texts_for_items, "번역 실패: 품목 번호 불일치 (원본 1, 2 / 번역 ?, ?)"},
      {"Sorry", "번역 실패: 번역 JSON 파싱 실패: "}};
  const Json before = stored("quotations");
  for (const auto& [content, error] : cases) {
    llm.will_answer(chat_text(content));
    EXPECT_THAT(app().error("quotation_translate", into("en")), StartsWith(error));
  }
  // No quotation x exists, so this also shows that the language is refused before the quotation is
  // looked up.
  EXPECT_EQ(app().error("quotation_translate", {{"id", "x"}, {"targetLang", "ko"}}),
            "ko 는 번역 대상이 아닙니다.");
  EXPECT_EQ(app().error("quotation_translate", {{"id", "x"}, {"targetLang", "en"}}), "견적 없음");
  EXPECT_EQ(stored("quotations"), before);
  EXPECT_THAT(app().audit(), IsEmpty());
}

TEST_F(Translations, GoWhenTheirSourceIsEdited) {
  translate(into("en"));
  Json lines = stored("quotations")[0]["items"];
  // A price is not translated, and the replyDraft below repeats the reply the source already has,
  // so the translation stays.
  lines[0]["unitPrice"] = 1;
  EXPECT_TRUE(update({{"items", lines}, {"status", "delivered"}, {"replyDraft", "감사합니다"}})
                  .contains("translations"));
  // The title changes, but translations that come in the same patch are kept.
  EXPECT_EQ(update({{"title", "새 제목"}, {"translations", {{"fr", 1}}}})["translations"], Json({{"fr", 1}}));

  lines.erase(0);
  for (const Json& patch :
       {Json{{"items", lines}}, Json{{"replyDraft", "새 문안"}}, Json{{"terms", nullptr}}}) {
    // Put back on each pass, because the patch before has just removed them.
    update({{"translations", {{"en", 1}}}});
    EXPECT_FALSE(update(patch).contains("translations")) << patch;
  }
}

TEST_F(Translations, OverlappingOnesAreAllKept) {
  const std::int64_t held = start_held(into("fr"));
  // This call has a scripted answer, so it overtakes the held one. The held result must then be
  // merged into the record as it stands, not written over it from an older copy.
  translate(into("en"));
  update({{"status", "delivered"}});
  released.release();
  ASSERT_TRUE(app().await(held));

  const Json record = stored("quotations")[0];
  EXPECT_TRUE(record["translations"].contains("en") && record["translations"].contains("fr"));
  EXPECT_EQ(record["status"], "delivered");
}

TEST_F(Translations, OneThatAnEditOvertookIsNeitherStoredNorGiven) {
  const std::int64_t held = start_held(into("fr"));
  // The edit must land before the release, while the model's answer is still outstanding.
  const Json edited = update({{"items", Json::array()}});
  released.release();

  const Result<Json> answer = app().await(held);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "번역하는 동안 견적이 수정되었습니다. 다시 번역해주세요.");
  EXPECT_EQ(stored("quotations")[0], edited);
  EXPECT_THAT(app().audit(), testing::Each(Not(HasSubstr("TRANSLATE"))));
}

}  // namespace
}  // namespace test
