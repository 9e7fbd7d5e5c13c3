// The signed-in OpenAI account: its tokens in the vault, kept fresh for as long as they can be.
#pragma once

#include <optional>

#include "base/result.h"
#include "llm/tokens.h"
#include "platform/http.h"

namespace llm::account {

/// None when nobody is signed in.
std::optional<Tokens> stored();

Result<> store(const Tokens& tokens);

/// Leaves the API keys and the Codex tool's own file alone.
Result<> sign_out();

/// The headers of a request in the account's name. Renews the tokens first where that is due, which may take
/// a request of its own.
Result<http::Headers> request_headers();

}  // namespace llm::account
