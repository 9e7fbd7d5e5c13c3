// A model's JSON is well formed but unreliable: fields go missing, prices come as text, and it asks more than
// the owner cares to answer. The clean-up gives a draft the shape that everything else relies on.
#pragma once

#include "base/json_fwd.h"

namespace quotation {

/// Completes the `items` and `openQuestions` of a draft object and leaves its other members as they are.
/// Afterwards `items` is an array of objects. Mere confirmations go, and at most three open questions stay.
void normalize_draft(Json& draft);

/// Sets a line's `amount` to its quantity times its unit price, or to null when it has no price.
void recompute_amount(Json& line);

}  // namespace quotation
