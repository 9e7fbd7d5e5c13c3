// The assistant, zud: one request of the user's, answered in a conversation with an OpenAI model that may
// call the application's tools (tools.h). Nothing outlives a run but what its tools store.
#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "platform/desktop.h"

namespace jarvis::agent {

/// Sends at most eight requests of up to 60 s each and never fails. Answers `steps`, all that happened in its
/// order, and either `ok` true with the `finalAnswer` or `ok` false with a `reason`: "provider-unsupported",
/// "no-key", "llm-error" (with the HTTP `status`, if one came), "parse-error" or "max-steps".
/// Without a model it takes OpenAI's default one.
Json run(platform::Desktop& desktop, const std::optional<std::string>& model, const std::string& user_text);

}  // namespace jarvis::agent
