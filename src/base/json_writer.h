// JSON text in exactly the library's form, written several times faster. Saving a collection and answering
// with a long list spend most of their time here.
#pragma once

#include <string>

#include "base/json_fwd.h"

namespace json {

void append_compact(std::string& out, const Json& value);

/// Indented by two spaces, for a value that stands inside `enclosing` arrays or objects.
void append_pretty(std::string& out, const Json& value, int enclosing = 0);

}  // namespace json
