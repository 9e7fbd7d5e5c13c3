// Translating the texts of a quotation that its customer reads. Prices and quantities take no part.
#pragma once

#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace llm::translate {

/// All that a translation is made from: {title, reply, delivery, payment, valid, items}, with `name`, `spec`,
/// `unit` and `note` for each item. What is no text reads as the empty text.
Json source_texts(const Json& quotation);

/// Makes one LLM call and checks that the answer dropped no line and no text. Each line goes out with its
/// number and comes back in the source's order by it; an answer whose numbers are not those of the lines is
/// refused, and so is one that fills a text that is empty in the source. Control characters are taken out.
/// The result is {lang, title, items, reply, terms, translatedAt, provider, model}. An unknown code means
/// English.
///
/// Notes are sent as they stand; `quotation::make_translation` masks them first.
Result<Json> translate_quotation(const Json& quotation, std::string_view code);

}  // namespace llm::translate
