// The model's two ways to write a quotation: a draft from a customer's free-form request, which is not stored
// yet, and a revision of a stored quotation, which is.
#pragma once

#include <cstdint>
#include <string>

#include "base/json.h"
#include "quotation/options.h"
#include "store/store.h"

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

/// Has the base rewritten by the instruction and stores the result as its child, one version higher even when
/// the customer already has that version. Provider and model are chosen as for a draft.
Result<store::Record> revise(const ReviseOpts& opts);

}  // namespace quotation
