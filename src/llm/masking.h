// Providers quote the credential that they refuse, and a key can have any form. So whatever comes back from
// one is masked by value as well as by pattern.
#pragma once

#include <string>
#include <string_view>

#include "platform/http.h"

namespace llm {

/// The text without `secret`, be it written plainly or inside a JSON string.
std::string mask_value(std::string_view text, std::string_view secret);

/// The text without the bearer credential in `sent`, and without anything else that looks like a secret.
std::string mask_credentials(std::string_view text, const http::Headers& sent);

}  // namespace llm
