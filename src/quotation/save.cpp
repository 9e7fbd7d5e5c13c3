#include "quotation/save.h"

#include <algorithm>

#include "base/text.h"
#include "quotation/record.h"
#include "quotation/totals.h"
#include "store/selection.h"

namespace quotation {
namespace {

constexpr std::string_view UNNAMED_CUSTOMER = "(새 고객사)";

/// The name that the draft gives its customer, if any.
std::optional<std::string> given_customer_name(const SaveOpts& opts) {
  if (opts.customerName) return *opts.customerName;
  const auto words = text::words(json::text_or(opts.draft, "title"));
  if (words.empty()) return std::nullopt;
  return std::string(words.front());
}

Result<store::Record> find_or_add_customer(store::Transaction& customers, const SaveOpts& opts,
                                           const Json* approved_customer_id) {
  const CustomerChoice choice = TRY(choose_customer(opts, customers));
  const Json chosen_id = choice.existing ? json::member(*choice.existing, "id") : Json();
  if (approved_customer_id && chosen_id != *approved_customer_id)
    return fail("확인한 뒤에 고객사 목록이 바뀌어 저장하지 않았습니다. 다시 확인해 주세요.");
  return choice.existing ? choice.existing : customers.insert(new_customer(choice.name));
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

Result<CustomerChoice> choose_customer(const SaveOpts& opts, const store::Records& customers,
                                       const store::Record& by_id) {
  // An active quotation filed under a customer in the trash would be out of sight with it, and one filed
  // under a namesake would not be the customer that the owner chose.
  if (by_id && json::is_set(*by_id, "deletedAt"))
    return fail("고객사 「{}」은(는) 휴지통에 있습니다. 복원한 뒤 저장하거나 다른 고객사를 고르세요.",
                text::isolated(json::text_or(*by_id, "name")));
  if (by_id) return CustomerChoice{.existing = by_id, .name = std::string(json::text_or(*by_id, "name"))};
  const std::optional<std::string> name = given_customer_name(opts);
  // Drafts that name no customer are not one customer's: each gets a new one.
  if (!name) return CustomerChoice{.existing = nullptr, .name = std::string(UNNAMED_CUSTOMER)};
  if (store::Record named = store::active_customer_named(customers, *name))
    return CustomerChoice{.existing = named, .name = std::string(json::text_or(*named, "name"))};
  return CustomerChoice{.existing = nullptr, .name = *name};
}

Result<QuotationTotals> totals_to_store(const SaveOpts& opts) {
  const Json record = record_from_draft(opts.draft, {});
  TRY(check_figures(record));
  return compute_totals(record);
}

Result<Json> save_from_draft(const SaveOpts& opts, const Json* approved_customer_id) {
  TRY(totals_to_store(opts));
  // The customer is written before its quotation, so that no crash can leave a quotation that names a
  // customer who is not stored: the worst is a customer without quotations, whom the next try finds by name.
  // Should the quotation's own write fail, a customer made for it is taken back, for the next try not to
  // double it.
  store::Transaction customers(store::CUSTOMERS);
  const size_t known = customers.records().size();
  const store::Record customer = TRY(find_or_add_customer(customers, opts, approved_customer_id));
  const bool is_new = customers.records().size() > known;
  TRY(customers.commit());
  Result<store::Record> quotation = insert_next_version(opts, *customer);
  if (!quotation) {
    if (is_new && customers.remove(json::text_or(*customer, "id"))) std::ignore = customers.commit();
    return fail(std::move(quotation.error()));
  }
  if (opts.requestText && !opts.requestText->empty()) record_conversation(**quotation);
  return Json{{"quotation", **quotation}, {"customer", *customer}};
}

}  // namespace quotation
