// The sample data: a small print shop's catalog, glossary, customers and one quotation, so that a new user
// has something to try. Each sample record carries `__seed` and the set's `__seedVersion`.
//
// Counts are objects from collection name to number, and count only what was written. A write that fails
// ends the operation with its error; what was written before it stays.
#pragma once

#include <vector>

#include "store/store.h"

namespace seed {

/// At every start: gives codes to the items that lack one, then installs the samples or replaces those of
/// another version, unless the user has opted out. The report's `action` is "skip", "up_to_date", "upgraded"
/// or "fresh_seed". Does nothing at all, and fails, while a file of items, terms, customers or quotations is
/// there but could not be read or is damaged, as samples laid over it would hide the user's records, or while
/// the user state, which may hold the opt-out, cannot be read.
Result<Json> reconcile();

/// With `reset` the old samples go and the whole set is installed; without, only empty collections are
/// filled.
Result<Json> seed_sample_data(bool reset);

/// Keeps every sample customer that a quotation of the user's names, so that the quotation keeps its
/// customer; `keptCustomers` counts them.
Result<Json> remove_seed_records();

std::vector<Json> sample_items();
store::Records filter_seed_records(const store::Records& records);

}  // namespace seed

namespace commands {

/// Whether a sample item, term or customer is left.
bool seed_has();

/// Opts out of the samples for good, then removes them. Removes nothing when the choice cannot be stored.
Result<Json> seed_remove();

}  // namespace commands
