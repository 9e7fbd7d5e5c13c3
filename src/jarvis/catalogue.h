// How the assistant's tools are presented: to the model as definitions, and to the user as digests.
#pragma once

#include <string_view>

#include "base/json_fwd.h"

namespace jarvis::tools {

/// The six tools, as the array `tools` of a chat-completions request.
Json tool_specs();

/// What the page shows of a tool's result: the gist of a draft or a search, and any other result whole.
Json summarize_result(std::string_view name, const Json& result);

}  // namespace jarvis::tools
