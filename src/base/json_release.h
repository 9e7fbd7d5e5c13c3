// Freeing a large JSON value when memory has run out.
#pragma once

#include "base/json_fwd.h"

namespace json {

/// Empties the value from the inside out. Destroying a JSON array or object first moves its members into a
/// list of their own, which for a large value takes memory in proportion to its size, just when there is
/// none: taken apart here, each member is empty by the time it goes, and the whole takes no new memory at
/// any size. The value must be no deeper than `parse` allows.
void release(Json& value) noexcept;

}  // namespace json
