// The user's own settings, user-state.json: one JSON object in the roaming folder. Every read loads the file
// afresh, and every write keeps the other keys. Any thread may call these.
#pragma once

#include <string_view>

#include "base/files.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace commands {

fs::path user_state_path();

/// The whole object; an empty one when the file is missing or damaged.
Json load_user_state();

/// The key's value, or null when it has none.
Json read_user_state(std::string_view key);

/// Null is stored like any other value.
Result<> write_user_state(std::string_view key, Json value);
Result<> remove_user_state(std::string_view key);

// The same for the page, which may reach only the keys that are meant for it.
Result<Json> user_state_get(const std::string& key);
Result<> user_state_set(const std::string& key, Json value);

/// The assistant's folders as stored, or an empty list.
Json jarvis_folders_get();

}  // namespace commands
