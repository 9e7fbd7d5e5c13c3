// The program's entries in the desktop's keyring. Each call blocks, and fails after 2 s without an answer;
// for a short while after that, calls fail at once. Entries that were read or added are remembered, so the
// keyring is asked once for each.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"

namespace secret_service {

Result<std::optional<std::string>> find(const std::string& name);

/// Whichever of the program's entries the keyring offers first.
Result<std::optional<std::string>> find_any();

Result<> add(const std::string& name, const std::string& secret);

}  // namespace secret_service
