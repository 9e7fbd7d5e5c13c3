#include "quotation/save.h"

#include <algorithm>

#include "base/text.h"
#include "quotation/record.h"
#include "store/selection.h"

namespace quotation {
namespace {

std::string new_customer_name(const SaveOpts& opts) {
  if (opts.customerName) return *opts.customerName;
  const auto words = text::words(json::text_or(opts.draft, "title"));
  return std::string(words.empty() ? "(새 고객사)" : words.front());
}

Result<store::Record> find_or_create_customer(const SaveOpts& opts) {
  if (opts.customerId) {
    if (store::Record found = store::find_by_id(store::CUSTOMERS, *opts.customerId)) return found;
  }
  return store::insert(store::CUSTOMERS, new_customer(new_customer_name(opts)));
}

/// Trashed and archived quotations count, since they may come back.
std::int64_t next_version(const store::Records& quotations, std::string_view customer_id) {
  std::int64_t highest = 0;
  for (const store::Record& quotation : store::filter_by_customer_id(quotations, customer_id)) {
    highest = std::max(highest, json::integer_or(*quotation, "version"));
  }
  return version_after(highest);
}

Result<store::Record> insert_next_version(const SaveOpts& opts, const Json& customer) {
  const std::string_view customer_id = json::text_or(customer, "id");
  const std::string request_text = opts.requestText.value_or("");

  store::Transaction quotations(store::QUOTATIONS);
  const std::int64_t version = next_version(quotations.records(), customer_id);
  const Origin origin = {
      .customer_id = customer_id,
      .version = version,
      .default_title = fmt::format("{} 견적 v{}", json::text_or(customer, "name"), version),
      .request_text = request_text};
  store::Record quotation = quotations.insert(record_from_draft(opts.draft, origin));
  TRY(quotations.commit());
  return quotation;
}

}  // namespace

Json new_customer(std::string_view name) {
  return {{"name", name}, {"channels", Json::array()}, {"notes", ""}};
}

Result<Json> save_from_draft(const SaveOpts& opts) {
  const store::Record customer = TRY(find_or_create_customer(opts));
  const store::Record quotation = TRY(insert_next_version(opts, *customer));
  if (opts.requestText && !opts.requestText->empty()) record_conversation(*quotation);
  return Json{{"quotation", *quotation}, {"customer", *customer}};
}

}  // namespace quotation
