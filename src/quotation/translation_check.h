// What a translation may say: what its source says, in the language that was asked for. A model that turns
// "M8" into "M10", gives a title "(50% off)", answers in English when asked for Japanese or hands the Korean
// back would otherwise be printed for the customer, beside the quotation's real figures.
#pragma once

#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace quotation {

/// Fails, naming the text by its path ("items[1].spec"), when a translated text writes a number that its
/// source does not (`figure_not_in`): each text's numbers are compared as a whole, by value with their
/// scale, unit and letters, in any script's digits: "05" is 5, "12 000" and "12.000" are 12000, "3만원" is
/// 30000 won and "3 million won" is not, "M8" is no "M10". A number may be left out, as where a month is
/// written as its name.
///
/// Fails too, naming the language found, when the translation is not in `lang` (English for a code that
/// is not one of ours): when every text of it that was Korean is still the source's own; when a text of it is
/// still a Korean phrase (`is_korean_phrase`); when kana stand in it and `lang` is not Japanese; or when its
/// texts that are long enough to judge (`language_of`) are mostly in another language, Korean counting
/// against it, the reply and the notes twice. When no text is long enough, one of them must hold a letter of
/// the language's script (kana or CJK for Japanese and Chinese, Devanagari for Hindi, Arabic for Arabic,
/// Latin for the others).
///
/// `source` is `llm::translate::source_texts` of what was translated; `translation` the translator's answer.
Result<> check_translation(const Json& source, const Json& translation, std::string_view lang);

}  // namespace quotation
