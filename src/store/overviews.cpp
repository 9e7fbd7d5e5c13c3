#include "store/overviews.h"

#include <algorithm>

#include "base/json.h"
#include "store/contents.h"
#include "store/selection.h"

namespace commands {
namespace {

constexpr size_t RECENT_QUOTATIONS = 5;

size_t count_of(const store::Snapshot& records, bool store::Digest::* property) {
  return std::ranges::count_if(records, property, store::digest_of);
}

}  // namespace

Json customer_history(const std::string& id) {
  using namespace store;
  Records conversations = filter_by_customer_id(load(CONVERSATIONS).records(), id);
  sort_by_created_at_desc(conversations);
  Records quotations = filter_live_by_customer_id(load(QUOTATIONS).records(), id);
  sort_by_version_desc(quotations);
  return {{"conversations", to_array(conversations)}, {"quotations", to_array(quotations)}};
}

Json dashboard_summary() {
  using namespace store;
  const Snapshot quotations = load(QUOTATIONS);
  return {{"customers", count_of(load(CUSTOMERS), &Digest::active)},
          {"quotations", count_of(quotations, &Digest::active)},
          {"drafts", count_of(quotations, &Digest::active_draft)},
          {"items", count_of(load(ITEMS), &Digest::active)},
          {"terms", count_of(load(TERMS), &Digest::active)},
          {"recentQuotations", take_recent_quotations(quotations, RECENT_QUOTATIONS)}};
}

}  // namespace commands

namespace store {

Json take_recent_quotations(const Snapshot& quotations, size_t count) {
  const auto created_at = [](const Record& record) { return digest_of(record).created_at; };
  Records newest;
  // The newest usually stand last, so going backwards hardly any record has to be inserted.
  for (auto record = quotations.end(); record != quotations.begin();) {
    --record;
    const auto place = std::ranges::lower_bound(newest, created_at(*record), std::greater<>(), created_at);
    if (place != newest.end() || newest.size() < count) newest.insert(place, *record);
    if (newest.size() > count) newest.pop_back();
  }
  return recent_quotation_summaries(newest);
}

Json recent_quotation_summaries(const Records& quotations) {
  const Snapshot customers = load(CUSTOMERS);
  Json summaries = Json::array();
  for (const Record& quotation : quotations) {
    Json summary = json::pick(*quotation, {"id", "title", "version", "customerId", "createdAt"});
    const auto customer_id = json::text(*quotation, "customerId");
    // A summary: without the customers it names nobody, as it does for one that is gone.
    const Record customer = customer_id ? customers.find(*customer_id).value_or(nullptr) : nullptr;
    summary["customerName"] =
        customer && digest_of(customer).active ? json::member(*customer, "name") : Json();
    summaries.push_back(std::move(summary));
  }
  return summaries;
}

}  // namespace store
