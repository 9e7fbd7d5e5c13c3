#include "quotation/rows.h"

#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "base/json.h"
#include "quotation/totals.h"
#include "store/lifecycle.h"
#include "store/selection.h"

namespace quotation {
namespace {

constexpr std::string_view SHOWN[] = {"id",     "title",     "customerId", "version",
                                      "status", "createdAt", "deletedAt",  "archivedAt"};

/// How a list picks and orders its quotations, as the lifecycle's lists do.
struct Selection {
  store::Records (*filter)(const store::Records&);
  void (*sort)(store::Records&);
};

Result<Selection> selection_of(std::string_view list) {
  if (list == "active") return Selection{store::count_active, store::sort_by_created_at_desc};
  if (list == "trash") return Selection{lifecycle::filter_trash, lifecycle::sort_by_deleted_at_desc};
  if (list == "archive") return Selection{lifecycle::filter_archived, lifecycle::sort_by_archived_at_desc};
  return fail("알 수 없는 견적 목록: {}", list);
}

/// One list as it was last asked for: the whole answer while nothing has been committed since, and where each
/// row stands in it for as long as its quotation stands, so that the next answer copies the rows of
/// quotations that did not change. Rows of quotations that changed or went are dropped the next time.
class WrittenList {
 public:
  std::shared_ptr<const std::string> of(const store::Snapshot& snapshot, const Selection& selection) {
    const std::lock_guard lock(mutex_);
    if (text_ && snapshot_ == snapshot) return text_;
    store::Records quotations = selection.filter(snapshot.records());
    selection.sort(quotations);

    std::vector<std::string_view> rows;
    rows.reserve(quotations.size());
    // Rows written anew; a deque, so that the views of those before stay where they are.
    std::deque<std::string> fresh;
    size_t size = 2;
    for (const store::Record& quotation : quotations) {
      const auto known = kept_.find(quotation.get());
      // The address alone could be that of a newer record, made where a freed one was.
      if (known != kept_.end() && store::Record(known->second.quotation.lock()) == quotation) {
        rows.push_back(std::string_view(*text_).substr(known->second.offset, known->second.size));
      } else {
        rows.push_back(fresh.emplace_back(json::compact(list_row(*quotation))));
      }
      size += rows.back().size() + 1;
    }
    std::unordered_map<const Json*, Kept> kept;
    kept.reserve(quotations.size());
    auto text = std::make_shared<std::string>();
    text->reserve(size);
    *text += '[';
    for (size_t index = 0; index < rows.size(); ++index) {
      if (index > 0) *text += ',';
      kept.insert_or_assign(quotations[index].get(),
                            Kept{quotations[index].weak(), text->size(), rows[index].size()});
      *text += rows[index];
    }
    *text += ']';
    kept_ = std::move(kept);
    snapshot_ = snapshot;
    text_ = std::move(text);
    return text_;
  }

 private:
  struct Kept {
    store::Record::Weak quotation;
    /// Of the row in `text_`.
    size_t offset;
    size_t size;
  };
  std::mutex mutex_;
  std::unordered_map<const Json*, Kept> kept_;
  std::optional<store::Snapshot> snapshot_;
  std::shared_ptr<const std::string> text_;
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

Result<std::shared_ptr<const std::string>> list_rows(std::string_view list) {
  static WrittenList active, trash, archive;
  const Selection selection = TRY(selection_of(list));
  WrittenList& written = list == "trash" ? trash : list == "archive" ? archive : active;
  return written.of(TRY(store::load_listed(store::QUOTATIONS)), selection);
}

Result<Json> newest_per_customer(size_t count) {
  store::Records active = store::count_active(TRY(store::load_listed(store::QUOTATIONS)).records());
  store::sort_by_created_at_desc(active);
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
