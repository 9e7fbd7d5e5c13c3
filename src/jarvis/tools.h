// Carrying out the assistant's tool calls. The arguments are the model's, and so may come from any text that
// it has read. The tools see trashed and archived records too, and write no audit entry.
#pragma once

#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"
#include "platform/desktop.h"

namespace jarvis::tools {

/// Runs one of the tools in catalogue.h. Its result is an object, and like its error is meant for the model.
Result<Json> execute(platform::Desktop& desktop, std::string_view name, const Json& args);

}  // namespace jarvis::tools
