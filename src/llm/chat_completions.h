// The protocol that all three providers speak when they are used with an API key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "llm/debug_log.h"
#include "llm/llm.h"

namespace llm::chat_completions {

/// The request must name its provider and its model.
Result<ChatResponse> complete(const ChatRequest& request, debug_log::Call& log);

/// The ids of the provider's models, sorted.
Result<std::vector<std::string>> list_models(std::string_view provider);

}  // namespace llm::chat_completions
