// The read-only views that gather several collections for one screen.
#pragma once

#include <string>

#include "store/store.h"

namespace commands {

/// The customer's `conversations`, newest first, and `quotations` outside the trash, highest version first.
Json customer_history(const std::string& id);

/// The numbers of active `customers`, `quotations`, `drafts`, `items` and `terms`, and the five
/// `recentQuotations`, among which trashed and archived ones count too.
Json dashboard_summary();

}  // namespace commands

namespace store {

/// The summaries of the first `count` quotations in the order of `sort_by_created_at_desc`.
Json take_recent_quotations(const Snapshot& quotations, size_t count);

/// Of each quotation its `id`, `title`, `version`, `customerId` and `createdAt`, null for those it lacks, and
/// `customerName`, the name of its customer while that one is active, else null.
Json recent_quotation_summaries(const Records& quotations);

}  // namespace store
