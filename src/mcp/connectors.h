// The outside command-line agents to which the work hub could hand an instruction.
#pragma once

#include "base/json_fwd.h"

namespace mcp {

/// `connectors`, Codex and Claude, each with its capabilities and as `status` whether it is installed. The
/// tools are asked anew each time, and for nothing but their versions.
Json status();

}  // namespace mcp
