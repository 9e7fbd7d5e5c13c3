// The tokens of a signed-in OpenAI account, and what they say about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"

namespace llm {

/// Where tokens came from decides how they are kept fresh.
namespace token_source {
/// The program's own sign-in: renewed with the refresh token.
inline constexpr std::string_view OWN = "oauth-direct";
/// The Codex tool's file: the tool renews them, so the file is read again.
inline constexpr std::string_view CODEX_FILE = "codex-cli";
/// Pasted, perhaps from another machine: used until they expire.
inline constexpr std::string_view PASTED = "codex-pasted";
}  // namespace token_source

struct Tokens {
  std::string access_token;
  std::optional<std::string> refresh_token;
  std::optional<std::string> email;
  std::optional<std::string> chatgpt_account_id;
  std::optional<std::string> chatgpt_plan_type;
  std::string source;
  /// Milliseconds since the epoch.
  std::optional<std::int64_t> expires_at;
  std::optional<std::int64_t> obtained_at;

  bool operator==(const Tokens&) const = default;
};

/// Reads what an authorisation server issued, or the Codex tool kept of it. None without an access token.
std::optional<Tokens> tokens_from_grant(const Json& grant, std::string_view source);

/// The form in which tokens lie in the vault.
Json to_record(const Tokens& tokens);
std::optional<Tokens> tokens_from_record(const Json& record);

/// The record without its secrets, for the page.
Json user_info(const Tokens& tokens);

}  // namespace llm
