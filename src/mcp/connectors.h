// The outside command-line agents to which the work hub could hand an instruction.
#pragma once

#include "base/json_fwd.h"

namespace mcp {

/// `connectors`, Codex and Claude, each with its capabilities and as `status` whether it is installed. The
/// tools are asked anew each time, both at once, and for nothing but their versions: on a tool that hangs
/// this waits its probe's time limit, so it runs as a task.
Json status();

}  // namespace mcp
