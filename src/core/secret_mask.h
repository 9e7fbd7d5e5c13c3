// Keeping secrets out of reports and logs.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/secret_values.h"

namespace error_reporter {

inline constexpr std::string_view MASKED = secret_values::MASKED;

/// Replaces every credential that this run has used (`secret_values`), and API keys, JSON Web Tokens and
/// bearer credentials of any other.
std::string mask_secrets(std::string_view text);

/// A copy in which, at every depth, texts are masked, and so is the whole value of a member whose name holds
/// "password", "key", "secret" or "auth" in any case and anywhere ("clientsecret", "apikey2", "AUTHOR"), or
/// has a word of its own like "pass" or "cookie". Of a member whose name holds "token" only the texts are:
/// a number there is a count, so "max_tokens": 1500 stays.
Json mask_members(const Json& value);

}  // namespace error_reporter
