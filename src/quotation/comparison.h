// Comparing a stored quotation with its previous version: the one that `prev_id` names, or else its parent.
// Nothing here writes; it fails only where the quotations cannot be read. Without two versions to compare,
// the answer has `hasPrev` false.
#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/result.h"

namespace quotation {

/// {hasPrev, diff, programmatic, lines}. A quotation without a parent is compared with the customer's highest
/// version below its own.
Result<Json> compare_versions(const std::string& curr_id, const std::optional<std::string>& prev_id);

/// {diff, programmatic, llm}, where `llm` is the model's summary of the changes, or null beside an `error`.
Result<Json> summarize_changes(const std::string& curr_id, const std::optional<std::string>& prev_id);

}  // namespace quotation
