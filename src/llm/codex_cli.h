// The Codex command-line tool: whether it is installed, and taking over the account that it signed in to.
#pragma once

#include "base/json_fwd.h"

namespace codex_cli {

/// See `cli_probe::probe_version`.
Json probe_version();

}  // namespace codex_cli
