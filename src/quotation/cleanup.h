// A model's JSON is well formed but unreliable: fields go missing, prices come as text, and it asks more than
// the owner cares to answer. The clean-up gives a draft the shape that everything else relies on.
#pragma once

#include "base/json_fwd.h"

namespace quotation {

/// Completes the `items` and `openQuestions` of a draft object and leaves its other members as they are.
/// Afterwards `items` is an array of objects. Mere confirmations go, and at most three open questions stay.
///
/// Prices and quantities that came as texts are read (`read_figure`); a line whose figures needed more than
/// reading a plain number gets a low confidence, so that the owner checks it. A figure whose text did not
/// read stays empty, a quantity too, and an open question past the cap asks for it. An element that is no
/// line is dropped, and one more open question says so.
void normalize_draft(Json& draft);

/// Sets a line's `amount` to its quantity times its unit price, or to null when it has no price or its
/// quantity is null. A line without `qty` counts one.
void recompute_amount(Json& line);

}  // namespace quotation
