// Turning a draft into a stored quotation.
#pragma once

#include "quotation/options.h"
#include "quotation/totals.h"
#include "store/store.h"

namespace quotation {

/// The record to insert for a customer of whom nothing is known but the name.
Json new_customer(std::string_view name);

/// The customer that a save files the quotation under: the one that `customerId` names, even from the
/// archive; else the active one of the given name (or the title's first word), by
/// `store::active_customer_named`; else a new one. A save for a customer in the trash is refused. The
/// assistant's card names exactly the customer that the save then takes.
struct CustomerChoice {
  /// Null when the save makes a new customer.
  store::Record existing;
  /// The existing customer's name, or the new one's.
  std::string name;
};

Result<CustomerChoice> choose_customer(const SaveOpts& opts, const store::Records& customers,
                                       const store::Record& by_id);

/// Fails where the customers cannot be read: a customer that could not be read is not one to make anew.
template <class Collection>
Result<CustomerChoice> choose_customer(const SaveOpts& opts, const Collection& customers) {
  return choose_customer(opts, customers.records(),
                         opts.customerId ? TRY(customers.find(*opts.customerId)) : nullptr);
}

/// The sums of the quotation that the save stores, or the reason why it refuses the figures
/// (`check_figures`). The assistant's card shows these, and the save asks this first.
Result<QuotationTotals> totals_to_store(const SaveOpts& opts);

/// Stores the draft, as it is, as the customer's next version, and the request as a conversation. When
/// `customerId` names no customer, the active customer of the given name (or the title's first word) is
/// taken, or else created; a save that fails creates none. Answers {quotation, customer} and writes no audit
/// entry. With `approved_customer_id` (the id of the customer that the owner saw named, or null for a new
/// one) the save is refused, writing nothing, when it would now take another.
Result<Json> save_from_draft(const SaveOpts& opts, const Json* approved_customer_id = nullptr);

}  // namespace quotation
