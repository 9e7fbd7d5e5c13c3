// Completions for a signed-in OpenAI account, which has a service of its own that only streams.
#pragma once

#include <array>
#include <string_view>

#include "llm/debug_log.h"
#include "llm/llm.h"

namespace llm::account_backend {

/// The service has no model list to ask. Sorted.
inline constexpr std::array<std::string_view, 6> MODELS = {"gpt-5.4",      "gpt-5.4-mini", "gpt-5.5",
                                                           "gpt-5.6-luna", "gpt-5.6-sol",  "gpt-5.6-terra"};

/// The request must name its model. The service takes neither a token limit nor a temperature.
Result<ChatResponse> complete(const ChatRequest& request, debug_log::Call& log);

}  // namespace llm::account_backend
