// What the lists of quotations show of each: the quotation without its lines, with its sums worked out here,
// so that a screen neither fetches every line of every quotation nor works the money out on its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "store/store.h"

namespace quotation {

/// Of the members `id`, `title`, `customerId`, `version`, `status`, `createdAt`, `deletedAt` and
/// `archivedAt` those that the quotation has, its `itemCount`, and `totals` with `supply`, `vat` and `total`.
Json list_row(const Json& quotation);

/// The rows of the list "active", "trash" or "archive", in its order, as a JSON array. A stored quotation
/// never changes, so its row is written once and kept for as long as the quotation stands, and the whole list
/// for as long as nothing is committed.
Result<std::shared_ptr<const std::string>> list_rows(std::string_view list);

/// The newest active quotation of each customer, newest first and at most `count` of them, as `entries`, and
/// the number of active quotations as `activeCount`.
Result<Json> newest_per_customer(size_t count);

}  // namespace quotation
