#include "quotation/rows.h"

#include <mutex>
#include <set>
#include <unordered_map>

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

/// The rows of one list as they were last asked for. Those of quotations that have changed or gone since are
/// dropped at the next time.
class WrittenRows {
 public:
  std::vector<RowText> of(const store::Records& quotations) {
    std::vector<RowText> rows;
    rows.reserve(quotations.size());
    const std::lock_guard lock(mutex_);
    std::unordered_map<const Json*, Kept> kept;
    kept.reserve(quotations.size());
    for (const store::Record& quotation : quotations) {
      const auto known = kept_.find(quotation.get());
      // The address alone could be that of a newer record, made where a freed one was.
      RowText row = known != kept_.end() && known->second.quotation.lock() == quotation
                        ? known->second.row
                        : std::make_shared<const std::string>(json::compact(list_row(*quotation)));
      kept.insert_or_assign(quotation.get(), Kept{quotation, row});
      rows.push_back(std::move(row));
    }
    kept_ = std::move(kept);
    return rows;
  }

 private:
  struct Kept {
    std::weak_ptr<const Json> quotation;
    RowText row;
  };
  std::mutex mutex_;
  std::unordered_map<const Json*, Kept> kept_;
};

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

Result<std::vector<RowText>> list_rows(std::string_view list) {
  static WrittenRows active, trash, archive;
  WrittenRows& rows = list == "trash" ? trash : list == "archive" ? archive : active;
  return rows.of(TRY(listed(list)));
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
