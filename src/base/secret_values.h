// The credentials that this run has used, so that no text it writes or answers can carry one. A service may
// quote the key that it refuses, and a key can have any form, so texts are masked by value as well as by
// pattern. The values stay in this process's memory only, for as long as it runs.
#pragma once

#include <string>
#include <string_view>

#include "base/json_fwd.h"

namespace secret_values {

inline constexpr std::string_view MASKED = "[MASKED]";

/// A value shorter than this is a placeholder for a server that checks none; masking it would only riddle
/// the texts.
inline constexpr size_t SHORTEST = 8;

/// Masks the value from now on, white space at its ends aside.
void remember(std::string_view value);

/// The same for each text in the JSON value at any depth, such as the tokens of an account record.
void remember_texts(const Json& value);

/// The text without `secret`, be it written plainly or inside a JSON string.
std::string without(std::string_view text, std::string_view secret);

/// The text without any remembered value.
std::string masked(std::string_view text);

}  // namespace secret_values
