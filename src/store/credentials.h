// The vault, credentials.json: the user's secrets under dotted keys such as "llm.openai.apiKey". Only their
// protected form is kept, on disk and in memory. Any thread may call these; no secret is ever
// logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace credentials {

/// Reads the file; a missing or damaged one is an empty vault, and a damaged one is set aside before the
/// first change is written. Until this has succeeded the vault reads as empty and refuses changes.
Result<> init();

/// None also when the secret cannot be opened, as in a file copied from another account.
std::optional<std::string> get(std::string_view key);
std::optional<Json> get_json(std::string_view key);

/// Whether anything is stored under the key. Opens nothing.
bool contains(std::string_view key);

/// Stores the secret, or with none removes the key. When only the write fails, the change still holds for
/// this run and goes out with the next write: a refreshed token cannot be had a second time.
Result<> set(std::string_view key, std::optional<std::string_view> value);
Result<> set_json(std::string_view key, const std::optional<Json>& value);

}  // namespace credentials
