// Carrying out the assistant's tool calls. The arguments are the model's, and so may come from any text that
// it has read: a customer's request, a stored note, the clipboard. So a call that writes records or reads
// the clipboard first waits for the owner (`approval_card`), a quotation can be saved only from a draft that
// the same run made, and every write goes into the audit log. The tools see trashed and archived records too.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "platform/desktop.h"

namespace jarvis::tools {

/// What one run keeps between its calls: the drafts that it made, by `draftId` ("draft-1" and on). The
/// model gets only that id, so it can save nothing but these drafts as they came. A draft once saved holds
/// the `savedAs` {`quotationId`, `version`} of its quotation, and is saved no more.
struct Session {
  std::vector<Json> drafts;
  /// The `plan` of the approval under which the call now runs, if any: the call holds to it.
  const Json* approved = nullptr;
};

/// A call that waits for the owner. It is worked out again at 실행: when `plan` no longer holds, the call
/// would not do what the card said, so it runs not and a new card is shown.
struct Approval {
  /// {`title`, `details`: [{`label`, `value`}]}, naming what the call would write or read.
  Json card;
  /// What the call would do, in full: the customer that a save takes by its id as well as by its name, for
  /// two customers of one name read alike on a card.
  Json plan;
};

/// Null for a call that runs at once: one that only reads records, a `createCustomer` of a name that an
/// active customer has (`store::active_customer_named`), and a call that will fail anyway, such as a
/// second save of one draft.
std::optional<Approval> approval(platform::Desktop& desktop, std::string_view name, const Json& args,
                                 const Session& session);

/// Runs one of the tools in catalogue.h. Its result is an object, and like its error is meant for the model.
Result<Json> execute(platform::Desktop& desktop, std::string_view name, const Json& args, Session& session);

}  // namespace jarvis::tools
