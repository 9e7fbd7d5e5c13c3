// The one completion call, whichever provider serves it: "openai" (with an API key or a signed-in account),
// "openrouter" or "velmont". Any thread may use it.
//
//     llm::ChatRequest request = llm::request_to_active_provider(prompt);
//     request.json_mode = true;
//     const llm::ChatResponse answer = TRY(llm::complete(request));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "llm/providers.h"

namespace llm {

struct ChatMessage {
  /// "system", "user" or "assistant".
  std::string role;
  std::string content;
};

struct ChatRequest {
  std::vector<ChatMessage> messages;
  /// Unset means the configured provider, not the one that the user chose.
  std::optional<std::string> provider;
  /// Unset or empty means the provider's configured default, else its built-in one. A signed-in account takes
  /// the configured one only when it is one of the account's models, else the first of them.
  std::optional<std::string> model;
  /// The system instruction, if any.
  std::string system;
  double temperature = 0.3;
  std::uint32_t max_tokens = 1500;
  /// Asks for a JSON object. The answer is still only text, and may not be one.
  bool json_mode = false;
};

struct ChatResponse {
  /// Empty when the answer carries no text.
  std::string content;
  /// The model that answered.
  std::string model;
  std::string provider;
  /// "apikey" or "oauth".
  std::string auth_mode;
  /// As chat completions name it: "length" when the answer ran into the limit of output tokens.
  std::optional<std::string> finish_reason;
  /// As the provider gave it, or null.
  Json usage;
  std::int64_t latency_ms = 0;

  /// Such an answer may be cut off anywhere, even before its first word.
  bool ran_out_of_tokens() const { return finish_reason == "length"; }
};

/// One user message for `provider`, with the model that the user chose for it.
ChatRequest request_to(const std::string& provider, std::string prompt);

/// The same for the provider that the user chose.
ChatRequest request_to_active_provider(std::string prompt);

/// Sends one request, waits up to 120 s and never retries. The call enters the call log. An error is worded
/// for the user and holds no secret.
Result<ChatResponse> complete(const ChatRequest& request);

/// The ids of the provider's models, sorted. Asking for them tries the key; an account gets a fixed list.
Result<std::vector<std::string>> list_models(std::string_view provider);

}  // namespace llm
