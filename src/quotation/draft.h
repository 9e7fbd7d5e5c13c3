// The AI draft: a customer's free-form request becomes a quotation that is not stored yet.
#pragma once

#include <cstdint>
#include <string>

#include "base/json.h"
#include "quotation/options.h"

namespace quotation {

struct DraftResult {
  /// {title, summary, items, terms, reply, openQuestions} as the model wrote them, cleaned. Always an object
  /// with an array `items`.
  Json draft;
  std::string provider;
  std::string model;
  /// The provider's usage record, or null.
  Json usage;
  std::int64_t latencyMs = 0;
};

void to_json(Json& out, const DraftResult& result);

/// Makes one LLM call, grounded in the company's records, template, documents and knowledge graph. Without a
/// provider or model in the options it takes those of the user's settings.
Result<DraftResult> draft(const DraftOpts& opts);

}  // namespace quotation
