// The user's random keys that secrets are sealed with, and the two places where they live. A key that exists
// is never replaced, since whatever it sealed would be lost with it.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace secret_keys {

inline constexpr size_t KEY_BYTES = 32;
inline constexpr size_t NAME_BYTES = 17;

struct Key {
  /// Says where the key lives and which one it is, and gives nothing of it away.
  std::string name;
  std::string bytes;
};

/// The key for new secrets, made on first use: in the Secret Service when one answers within 2 s, else in a
/// file of the local data folder that only the user can read. Fails only when neither can hold it, with
/// the file's failure, which names it.
Result<Key> current();

/// The key of that name. Never makes one.
Result<Key> named(std::string_view name);

}  // namespace secret_keys
