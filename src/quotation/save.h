// Turning a draft into a stored quotation.
#pragma once

#include "quotation/options.h"

namespace quotation {

/// The record to insert for a customer of whom nothing is known but the name.
Json new_customer(std::string_view name);

/// Stores the draft, as it is, as the customer's next version, and the request as a conversation. When
/// `customerId` names no customer, the active customer of the given name (or the title's first word) is
/// taken, or else created; a save that fails creates none. Answers {quotation, customer} and writes no audit
/// entry.
Result<Json> save_from_draft(const SaveOpts& opts);

}  // namespace quotation
