// The assistant, zud: one request of the user's, answered in a conversation with an OpenAI model that may
// call the application's tools (tools.h). Nothing outlives a run but what its tools store.
#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/result.h"
#include "platform/desktop.h"

namespace jarvis::agent {

/// Sends at most eight requests of up to 60 s each and never fails. Answers `steps`, all that happened in its
/// order, and either `ok` true with the `finalAnswer` or `ok` false with a `reason`: "provider-unsupported",
/// "no-key", "llm-error" (with the HTTP `status`, if one came), "parse-error" or "max-steps".
/// Without a model it takes OpenAI's default one.
///
/// A call that writes records or reads the clipboard waits for the owner (tools.h). Then the run answers
/// `reason` "awaiting-approval" with its `runId` and the `pending` cards, each with an `actionId`, the tool's
/// `name`, a `title` and `details`, and goes on with `decide`. The calls of a turn that need nobody have run
/// by then; the model hears of the whole turn once every card has its answer.
Json run(platform::Desktop& desktop, const std::optional<std::string>& model, const std::string& user_text);

/// The owner's answer to one card: the call runs, or the model is told that the owner refused it. Once no
/// card of the turn waits, the run goes on. Answers like `run`, with the steps since its last answer.
/// At 실행 the call is worked out again (`tools::approval`): when it would now do other than its card said,
/// nothing runs, and the answer waits with a new card in its place and names the old one in `replaced`.
/// Fails for a run that has ended or was forgotten, and for a card already answered.
Result<Json> decide(platform::Desktop& desktop, const std::string& run_id, const std::string& action_id,
                    bool approve);

}  // namespace jarvis::agent
