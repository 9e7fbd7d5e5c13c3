#include "store/overviews.h"

#include "base/json.h"
#include "store/selection.h"

namespace commands {
namespace {

constexpr size_t RECENT_QUOTATIONS = 5;

size_t active_in(std::string_view collection) {
  return store::count_active(store::load(collection).records()).size();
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
  Records quotations = load(QUOTATIONS).records();
  Json summary = {{"customers", active_in(CUSTOMERS)},
                  {"quotations", count_active(quotations).size()},
                  {"drafts", filter_active_drafts(quotations).size()},
                  {"items", active_in(ITEMS)},
                  {"terms", active_in(TERMS)}};
  sort_by_created_at_desc(quotations);
  summary["recentQuotations"] = take_recent_quotations(std::move(quotations), RECENT_QUOTATIONS);
  return summary;
}

}  // namespace commands

namespace store {

Json take_recent_quotations(Records quotations, size_t count) {
  quotations.resize(std::min(count, quotations.size()));
  return recent_quotation_summaries(quotations);
}

Json recent_quotation_summaries(const Records& quotations) {
  Json summaries = Json::array();
  for (const Record& quotation : quotations) {
    Json& summary = summaries.emplace_back();
    for (const char* key : {"id", "title", "version", "customerId", "createdAt"}) {
      summary[key] = json::member(*quotation, key);
    }
  }
  return summaries;
}

}  // namespace store
