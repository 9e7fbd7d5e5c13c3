// Which language a text is written in, for the translations that the customer reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quotation {

/// What a text tells of its language.
struct TextLanguage {
  /// "ko", "en", "ja", "zh", "fr"..., or empty when the text is too short or too mixed to tell.
  std::string code;
  /// How much text the verdict rests on, in letters of an alphabet: a Hangul syllable, a kana or a Han
  /// character counts as two. Digits, signs and blanks do not count.
  size_t letters = 0;
};

/// Only a text of a dozen letters or more is judged: "Bolt M8" or "상자" could stand in any language, as a
/// proper noun does. A text whose letters are mostly Hangul is Korean. Han letters are Japanese when kana
/// stand among them and Chinese when none do. Any other text goes to a language identifier, without the
/// Hangul that it holds: a Korean name left as written is no fault. Traditional Chinese reads as "zh".
TextLanguage language_of(std::string_view text);

/// Whether the text is Korean and more than a name: its letters are mostly Hangul, and it has three words or
/// more, or ten syllables. "한빛정밀" or "볼트 M8" may be a proper noun; "발주 후 30일 이내" is none.
bool is_korean_phrase(std::string_view text);

/// The language that a translation into the code must be in: the code's own for the nine that we translate
/// into ("zh" for "zh-CN"), English for any other, as the translator asks the model for English then.
std::string_view expected_language(std::string_view target_code);

/// Whether a text found in `found` passes for `expected`: the identifier tells Malay from Indonesian poorly.
bool passes_for(std::string_view found, std::string_view expected);

/// The language's name as the owner reads it: "영어", "일본어"; "다른 언어(de)" for one we do not name.
std::string korean_language_name(std::string_view code);

}  // namespace quotation
