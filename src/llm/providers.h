// Which provider and model are in use, and with what credential. The administrator's configuration sets the
// frame; the user chooses inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace llm {

inline constexpr std::string_view OPENAI = "openai";
inline constexpr std::string_view OPENROUTER = "openrouter";
inline constexpr std::string_view VELMONT = "velmont";

/// Not a provider: the community board's credential is kept beside theirs.
inline constexpr std::string_view COMMUNITY = "community";

/// Whether the id is one of the three above.
bool is_provider(std::string_view id);

/// The user's choice when the configuration allows it, else the configured provider.
std::string active_provider();

/// The user's setting, even an empty one, else the configured default. None for an unknown provider.
std::optional<std::string> model_for_provider(std::string_view provider);

/// The configured default, else the built-in one.
std::string default_model(std::string_view provider);

/// The administrator's key, else the user's.
std::optional<std::string> api_key(std::string_view provider);

/// Stores the user's key as it is; a blank one removes it. Fails for a provider when the configuration
/// forbids user keys, which leaves the community board's credential alone.
Result<> set_user_key(std::string_view provider, const std::string& key);

/// Whether `provider` is OpenAI and an account is signed in, which then serves in place of a key.
bool has_openai_account(std::string_view provider);

/// `provider`, `ready` and `authMode` ("oauth", "apikey" or "none").
Json provider_status(std::string_view provider);

/// Each allowed provider with the kinds of credential that it has.
Json list_providers();

}  // namespace llm
