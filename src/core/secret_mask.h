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

/// A copy in which, at every depth, texts are masked, and so are members named by a word of their own like a
/// password, key, secret, credential, authorisation or cookie. Of a member named like a token only the texts
/// are, for a number there is a count: "max_tokens": 1500 stays.
Json mask_members(const Json& value);

}  // namespace error_reporter
