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

/// Sets a line's `amount` to its quantity times its unit price, or to null when its quantity was left empty
/// (null); a line without `qty` counts one. A line without a unit price keeps a number in `amount` as a lump
/// sum, as the owner writes a discount of -10,000; without either it has none.
void recompute_amount(Json& line);

/// A revision's answer that hands back a lump-sum line of the base by its name, but without any figure,
/// keeps the base's amount, with a low confidence so that the owner checks it: the model left it out, it did
/// not change it. Runs on the answer as the model wrote it, before `normalize_draft`.
void keep_lump_sums(const Json& base, Json& draft);

}  // namespace quotation
