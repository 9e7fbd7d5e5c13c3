// Finding out whether a command-line tool is installed, by asking it for its version.
#pragma once

#include <string>

#include "base/json_fwd.h"

namespace cli_probe {

/// What to make of a tool that succeeds without printing anything.
enum class Silence { Found, NotFound };

/// `installed` true with `version` and `via`, or `installed` false with `error`. The tool is tried directly,
/// as a ".cmd" wrapper and through two command interpreters, each for at most 5 s; once a form has timed out,
/// `error` says so ("codex 응답 시간 초과") whatever the later forms answer. Blocks for as long as the forms
/// take, so it belongs off the main thread. `tool` must be one of the program's own constants, because the
/// interpreters read it as a command.
Json probe_version(const std::string& tool, Silence silence);

}  // namespace cli_probe
