// Answering one of a quotation's open questions. The answer goes into the line that the question is about,
// and is kept as company knowledge so that no later draft has to ask again.
#pragma once

#include <string>
#include <string_view>

#include "store/store.h"

namespace quotation {

struct Answered {
  store::Record quotation;
  /// What the question was about: a field of a line, or "general".
  std::string field;
  /// Tells the user where the answer was kept.
  std::string saved_to;
  /// Whether the answer went into the line; false also for a question about no line.
  bool applied = false;
};

/// The question's `promoteAs` chooses the catalog, the glossary or a memo in the corpus. An answer that does
/// not fit its line or the catalog becomes a memo. After a failure the question is still open.
Result<Answered> answer_question(std::string_view quotation_id, std::string_view question_id,
                                 std::string_view answer);

}  // namespace quotation
