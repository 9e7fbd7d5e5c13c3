#include "quotation/rows.h"

#include <set>

#include "base/json.h"
#include "quotation/totals.h"
#include "store/lifecycle.h"

namespace quotation {
namespace {

constexpr std::string_view SHOWN[] = {"id",     "title",     "customerId", "version",
                                      "status", "createdAt", "deletedAt",  "archivedAt"};

Result<store::Records> listed(std::string_view list) {
  if (list == "active") return lifecycle::list_active(store::QUOTATIONS);
  if (list == "trash") return lifecycle::list_trash(store::QUOTATIONS);
  if (list == "archive") return lifecycle::list_archived(store::QUOTATIONS);
  return fail("알 수 없는 견적 목록: {}", list);
}

Json rows_of(const store::Records& quotations) {
  Json rows = Json::array();
  rows.get_ref<Json::array_t&>().reserve(quotations.size());
  for (const store::Record& quotation : quotations) rows.push_back(list_row(*quotation));
  return rows;
}

}  // namespace

Json list_row(const Json& quotation) {
  Json row = Json::object();
  for (const std::string_view key : SHOWN) {
    if (const auto member = quotation.find(key); member != quotation.end()) row[key] = *member;
  }
  const QuotationTotals totals = compute_totals(quotation);
  row["itemCount"] = json::list(quotation, "items").size();
  row["totals"] = {{"supply", totals.supply}, {"vat", totals.vat}, {"total", totals.total}};
  return row;
}

Result<Json> list_rows(std::string_view list) {
  return rows_of(TRY(listed(list)));
}

Result<Json> newest_per_customer(size_t count) {
  const store::Records active = TRY(listed("active"));
  std::set<std::string_view, std::less<>> customers;
  store::Records newest;
  for (const store::Record& quotation : active) {
    if (newest.size() == count) break;
    const auto customer = json::text(*quotation, "customerId");
    if (customer && !customer->empty() && customers.insert(*customer).second) newest.push_back(quotation);
  }
  return Json{{"entries", rows_of(newest)}, {"activeCount", active.size()}};
}

}  // namespace quotation
