// Carrying out the assistant's tool calls. The arguments are the model's, and so may come from any text that
// it has read: a customer's request, a stored note, the clipboard. So a call that writes records or reads
// the clipboard first waits for the owner (`approval_card`), a quotation can be saved only from a draft that
// the same run made, and every write goes into the audit log. The tools see trashed and archived records too.
#pragma once

#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "base/result.h"
#include "platform/desktop.h"

namespace jarvis::tools {

/// What one run keeps between its calls: the drafts that it made, by `draftId` ("draft-1" and on). The
/// model gets only that id, so it can save nothing but these drafts as they came.
struct Session {
  std::vector<Json> drafts;
};

/// The card that asks the owner before the call runs: {`title`, `details`: [{`label`, `value`}]}, naming
/// what it would write or read. Null for a call that runs at once: one that only reads records, a
/// `createCustomer` of a name that exists, and a call that will fail anyway.
Json approval_card(platform::Desktop& desktop, std::string_view name, const Json& args,
                   const Session& session);

/// Runs one of the tools in catalogue.h. Its result is an object, and like its error is meant for the model.
Result<Json> execute(platform::Desktop& desktop, std::string_view name, const Json& args, Session& session);

}  // namespace jarvis::tools
