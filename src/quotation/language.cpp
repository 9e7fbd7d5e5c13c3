/*
 * Judges a text's language by weighing its letters per script, and maps between language codes and
 * names. `count_letters` goes over the text once, and both `language_of` and `is_korean_phrase`
 * decide on its weights. Scripts alone settle Korean, Japanese and Chinese; what remains goes
 * through `identified` to CLD2. Text that is not UTF-8 gets no verdict, and no state is kept
 * between calls.
 */
#include "quotation/language.h"

// The public header uses FILE without including its header.
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include <cld2/public/compact_lang_det.h>
#include <fmt/format.h>

#include "base/text.h"

namespace quotation {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

/// Below this many letters the identifier guesses, and a few kanji may be Japanese without kana beside them.
constexpr size_t IDENTIFIABLE_LETTERS = 12;
/// A syllable or a character carries about what two letters of an alphabet do.
constexpr size_t SYLLABLE_LETTERS = 2;

/// Letters weighed as `TextLanguage::letters` says.
struct LetterCount {
  size_t letters = 0;
  size_t hangul = 0;
  size_t han = 0;
  size_t kana = 0;
  /// The text with a blank for each Hangul letter.
  std::string without_hangul;
};

LetterCount count_letters(std::string_view text) {
  LetterCount count;
  for (size_t at = 0; at < text.size();) {
    const size_t begin = at;
    const char32_t character = text::next_char(text, at);
    const std::string_view script = text::script_of(character);
    // Digits of every script drop out here, as do the characters of the common script "Zyyy",
    // which many languages share.
    const bool is_letter =
        text::is_alphanumeric(character) && text::digit_value(character) < 0 && script != "Zyyy";
    // Stands before the non-letters are skipped, so that the copy keeps its digits, signs and
    // blanks. The blank keeps the words on either side of a Hangul letter apart.
    count.without_hangul += script == "Hang" ? std::string_view(" ") : text.substr(begin, at - begin);
    if (!is_letter) continue;
    const bool is_syllable = script == "Hang" || script == "Hani" || script == "Hira" || script == "Kana";
    const size_t weight = is_syllable ? SYLLABLE_LETTERS : 1;
    count.letters += weight;
    if (script == "Hang") count.hangul += weight;
    if (script == "Hani") count.han += weight;
    if (script == "Hira" || script == "Kana") count.kana += weight;
  }
  return count;
}

std::string identified(std::string_view text) {
  bool reliable = false;
  CLD2::Language top[3];
  int percent[3];
  int text_bytes = 0;
  const CLD2::Language language = CLD2::ExtDetectLanguageSummary(text.data(), static_cast<int>(text.size()),
                                                                 true, top, percent, &text_bytes, &reliable);
  // An unsure guess counts as none, so callers get an empty code and not a wrong one.
  if (!reliable || language == CLD2::UNKNOWN_LANGUAGE) return "";
  const std::string code = CLD2::LanguageCode(language);
  return code == "zh-Hant" ? "zh" : code;
}

}  // namespace

TextLanguage language_of(std::string_view text) {
  if (!text::is_utf8(text)) return {};
  const LetterCount count = count_letters(text);
  if (count.letters < IDENTIFIABLE_LETTERS) return {};
  const auto most = [&](size_t part) { return part * 2 > count.letters; };
  // At 10 Hangul syllables and 15 Latin letters, 20 of 35 is more than half: Korean. Exactly half
  // is not enough.
  if (most(count.hangul)) return {"ko", count.letters};
  const size_t judged = count.letters - count.hangul;
  // With 5 syllables and 11 Latin letters the total is 21, but only 11 remain without the Hangul,
  // too few to judge.
  if (judged < IDENTIFIABLE_LETTERS) return {};
  // Must precede the Chinese test, which a Japanese text of mostly Han letters would pass too.
  if (count.kana > 0 && (count.han + count.kana) * 2 > judged) return {"ja", judged};
  if (count.han * 2 > judged) return {"zh", judged};
  return {identified(count.without_hangul), judged};
}

bool is_korean_phrase(std::string_view text) {
  constexpr size_t PHRASE_WORDS = 3;
  constexpr size_t PHRASE_SYLLABLES = 10;
  if (!text::is_utf8(text)) return false;
  const LetterCount count = count_letters(text);
  // Text without letters ends here as well, since 0 <= 0.
  if (count.hangul * 2 <= count.letters) return false;
  return text::words(text).size() >= PHRASE_WORDS || count.hangul >= PHRASE_SYLLABLES * SYLLABLE_LETTERS;
}

// The result may be a view of `target_code` itself, so the caller's string must outlive it.
std::string_view expected_language(std::string_view target_code) {
  static constexpr std::array<std::string_view, 8> OWN = {"ja", "zh", "vi", "hi", "ar", "tr", "fr", "ms"};
  if (target_code == "zh-CN") return "zh";
  return std::ranges::find(OWN, target_code) != OWN.end() ? target_code : "en";
}

// The allowance goes one way: Indonesian passes for Malay, but Malay does not pass for Indonesian.
bool passes_for(std::string_view found, std::string_view expected) {
  return found == expected || (expected == "ms" && found == "id");
}

std::string korean_language_name(std::string_view code) {
  static constexpr std::array<Pair, 24> NAMES = {
      {{"ko", "한국어"},     {"en", "영어"},       {"ja", "일본어"},       {"zh", "중국어"},
       {"vi", "베트남어"},   {"hi", "힌디어"},     {"ar", "아랍어"},       {"tr", "튀르키예어"},
       {"fr", "프랑스어"},   {"ms", "말레이어"},   {"id", "인도네시아어"}, {"de", "독일어"},
       {"es", "스페인어"},   {"it", "이탈리아어"}, {"pt", "포르투갈어"},   {"nl", "네덜란드어"},
       {"ru", "러시아어"},   {"th", "태국어"},     {"pl", "폴란드어"},     {"sv", "스웨덴어"},
       {"tl", "타갈로그어"}, {"fa", "페르시아어"}, {"ur", "우르두어"},     {"uk", "우크라이나어"}}};
  const auto* found = std::ranges::find(NAMES, code, &Pair::first);
  return found == NAMES.end() ? fmt::format("다른 언어({})", code) : std::string(found->second);
}

}  // namespace quotation
