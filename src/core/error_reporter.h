// errors.json: the page's last 500 error reports, the installation's id and the analytics consent. Nothing
// here leaves the machine. Until `init` has succeeded, reports are dropped and there is no consent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/result.h"

namespace error_reporter {

/// Reads the file, or starts a new one when it is missing or damaged.
Result<> init();

/// Keeps a report (`name`, `message`, `stack`, `context`), masked and shortened.
void capture(const Json& payload);

/// The newest reports first.
Json list(std::uint64_t limit);

void clear();

bool consent();

/// Fails when the choice could not be stored. A withdrawal then still holds for this run; a consent does not.
Result<> set_consent(bool value);

std::optional<std::string> install_id();

}  // namespace error_reporter
