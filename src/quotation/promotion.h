// Keeping the answer to a question as company knowledge. Both functions return a text that tells the user
// where it went, and answering the same question again replaces what was kept before.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace quotation {

struct Knowledge {
  const Json& quotation;
  const Json& question;
  /// The line that the question is about, with the answer applied; null when there is none.
  const Json& line;
  std::string_view answer;
};

/// Into the catalog or the glossary when the question's `promoteAs` says so and the answer has a place there;
/// otherwise as a memo.
Result<std::string> promote(const Knowledge& knowledge);

/// As a document of its own in the corpus, among the company's internal material.
Result<std::string> keep_as_memo(const Knowledge& knowledge);

}  // namespace quotation
