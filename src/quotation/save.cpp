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

/// The first customer in the lists whose name is this one, white space at both ends aside, so that a second
/// request from 누리패키지 goes to the 누리패키지 the owner already has. A blank name names nobody.
store::Record active_customer_named(const store::Records& customers, std::string_view name) {
  const std::string_view wanted = text::trim(name);
  if (wanted.empty()) return nullptr;
  for (const store::Record& customer : customers) {
    if (store::is_active(*customer) && text::trim(json::text_or(*customer, "name")) == wanted)
      return customer;
  }
  return nullptr;
}

Result<store::Record> find_or_add_customer(store::Transaction& customers, const SaveOpts& opts) {
  const CustomerChoice choice = TRY(choose_customer(opts, customers));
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

CustomerChoice choose_customer(const SaveOpts& opts, const store::Records& customers,
                               const store::Record& by_id) {
  if (by_id) return {.existing = by_id, .name = std::string(json::text_or(*by_id, "name"))};
  const std::optional<std::string> name = given_customer_name(opts);
  // Drafts that name no customer are not one customer's: each gets a new one.
  if (!name) return {.existing = nullptr, .name = std::string(UNNAMED_CUSTOMER)};
  if (store::Record named = active_customer_named(customers, *name))
    return {.existing = named, .name = std::string(json::text_or(*named, "name"))};
  return {.existing = nullptr, .name = *name};
}

Result<QuotationTotals> totals_to_store(const SaveOpts& opts) {
  const Json record = record_from_draft(opts.draft, {});
  TRY(check_figures(record));
  return compute_totals(record);
}

Result<Json> save_from_draft(const SaveOpts& opts) {
  TRY(totals_to_store(opts));
  // The customer is written before its quotation, so that no crash can leave a quotation that names a
  // customer who is not stored: the worst is a customer without quotations, whom the next try finds by name.
  // Should the quotation's own write fail, a customer made for it is taken back, for the next try not to
  // double it.
  store::Transaction customers(store::CUSTOMERS);
  const size_t known = customers.records().size();
  const store::Record customer = TRY(find_or_add_customer(customers, opts));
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
