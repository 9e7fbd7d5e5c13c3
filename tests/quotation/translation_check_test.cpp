/*
 * Calls the translation check directly, without engine or model, on sources that mostly hold a
 * single item name. One test covers figures that must survive in any notation, the other the
 * script the target language requires. Refusals are matched by part of their text, which names the
 * field.
 */
#include "quotation/translation_check.h"

#include "support/testing.h"

namespace test {
namespace {

/// A source with one line whose name is `korean`, and its translation whose name is `translated`.
Result<> checked(const char* korean, const char* translated, const char* lang = "en") {
  const Json source = {{"items", {{{"name", korean}}}}};
  const Json translation = {{"items", {{{"name", translated}}}}};
  return quotation::check_translation(source, translation, lang);
}

TEST(TranslationCheck, TakesTheSourcesNumbersHoweverTheyAreWritten) {
  // Notation may change, the value may not: 2만 9천 is 2 × 10,000 + 9 × 1,000 = 29,000, and 오천 is
  // 5,000. A point before three digits groups thousands in 12.000 but marks a decimal in 1.5.
  const std::pair<const char*, const char*> kept[] = {
      {"5일 이내", "within 05 days"},
      {"12,000원", "KRW 12 000"},
      {"12.000원", "KRW 12,000"},
      {"1.5kg", "1,5 kg"},
      {"3만원", "KRW 30,000"},
      {"2만 9천원", "29,000 won"},
      {"2025-03-05", "5 March 2025"},
      {"1,2차 납품", "1st and 2nd"},
      {"3월 납품", "delivery in March"},
      {"M8 볼트 10개", "10 M8 bolts"},
      {"오천원", "5000 won"},
      {"10개", "१० pieces"},
  };
  for (const auto& [korean, translated] : kept) EXPECT_TRUE(checked(korean, translated)) << translated;

  // Also covers a figure added where the source has none, and Devanagari digits: ५० is 50, not 5.
  const std::pair<const char*, const char*> changed[] = {
      {"볼트 M8", "Bolt M10"}, {"10개 묶음", "bundle of 100"},
      {"30일", "70 days"},     {"볼트", "Bolt (50% off)"},
      {"5일", "५० days"},
  };
  for (const auto& [korean, translated] : changed) {
    EXPECT_THAT(error_of(checked(korean, translated)), StartsWith("번역 숫자 불일치: 'items[0].name'"))
        << translated;
  }
}

TEST(TranslationCheck, WantsTheLanguagesLetters) {
  EXPECT_TRUE(checked("볼트", "ボルト", "ja"));
  EXPECT_TRUE(checked("볼트", "螺栓", "zh-CN"));
  EXPECT_TRUE(checked("볼트", "बोल्ट", "hi"));
  EXPECT_TRUE(checked("볼트", "برغي", "ar"));
  EXPECT_THAT(error_of(checked("볼트", "Bolt", "ja")),
              HasSubstr("요청 언어 ja 의 글자(가나·한자)가 없습니다"));
  EXPECT_THAT(error_of(checked("볼트", "Бολт", "fr")), HasSubstr("라틴 문자"));

  const Json source = {{"title", "견적"}, {"items", {{{"name", "볼트 M8"}}}}};
  // The same object serves as source and answer, so the Korean comes back unchanged.
  EXPECT_THAT(error_of(quotation::check_translation(source, source, "en")), HasSubstr("한국어 원문 그대로"));
  // Nothing Korean to translate: a name stays as it is.
  EXPECT_TRUE(quotation::check_translation({{"title", "ABC-100"}}, {{"title", "ABC-100"}}, "ja"));
}

}  // namespace
}  // namespace test
