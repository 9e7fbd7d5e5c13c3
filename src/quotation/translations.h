// The translations that a quotation keeps in its member `translations`, by language code.
//
// Documents apply a translation to the lines by position, so a stored one must always belong to the texts as
// they stand: an edit of those texts drops it, and one that was overtaken by an edit is never stored.
//
// An export takes `stored_translation`, or else calls `make_translation`, `keep_translation` and
// `audit_translation` in turn.
#pragma once

#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace quotation {

/// The entry for that code, whatever it holds, or nullptr.
const Json* stored_translation(const Json& quotation, std::string_view lang);

/// A fresh translation by one LLM call, which sees the notes masked, and is refused unless it keeps the
/// figures and is in `lang` (`check_translation`). Stores nothing; the error is the bare cause.
Result<Json> make_translation(const Json& quotation, std::string_view lang);

enum class Kept {
  Stored,
  /// The stored quotation's texts are no longer those that were translated.
  Overtaken,
  /// The quotation no longer exists.
  Gone,
};

/// Adds a translation made from `source` to the stored quotation, beside the languages it holds by now,
/// unless its texts have changed meanwhile.
Result<Kept> keep_translation(const Json& source, const Json& translation);

void audit_translation(std::string_view id, std::string_view lang);

/// The translate command, answering {ok, cached, translation}. `force` replaces a stored translation. A
/// translation that an edit overtook is no answer: the page would show one that exists nowhere.
Result<Json> translate(std::string_view id, std::string_view lang, bool force);

/// Removes the translations of `edited` when its lines or texts are no longer those of `original`.
void drop_stale_translations(const Json& original, Json& edited);

}  // namespace quotation
