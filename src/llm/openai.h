// OpenAI's chat-completions API, for callers that hold a conversation with it themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/http.h"

namespace llm::openai {

/// The configured address, else OpenAI's own; "/chat/completions" follows it directly.
std::string api_base_url();

/// The content type and the credential: the signed-in account's while the address is OpenAI's own over https,
/// else the API key. The account's token never goes to another address: there, without a key, this fails
/// with the step to take. Pass whatever comes back through `llm::mask_credentials` before showing it.
Result<http::Headers> agent_auth_headers();

/// OpenAI's own service refuses a temperature for its reasoning models; any other address takes one.
bool takes_temperature(std::string_view base_url, std::string_view model);

/// The name under which the service at `base_url` wants the limit of output tokens.
std::string_view token_limit_key(std::string_view base_url);

/// What OpenAI advises to leave a reasoning model for its hidden reasoning, on top of the answer.
inline constexpr std::uint32_t REASONING_TOKENS = 25'000;

/// The limit of output tokens to send for a caller's `cap`. OpenAI's own service counts a reasoning model's
/// hidden reasoning in the limit, and a model that thinks through all of it answers nothing, so there such a
/// model gets REASONING_TOKENS more. Any other model or address gets `cap`.
std::uint32_t token_limit(std::string_view base_url, std::string_view model, std::uint32_t cap);

}  // namespace llm::openai
