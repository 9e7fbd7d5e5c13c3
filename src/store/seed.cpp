#include "store/seed.h"

#include "base/json.h"
#include "base/trace.h"
#include "store/item_codes.h"
#include "store/selection.h"
#include "store/texts.h"
#include "store/user_state.h"

namespace seed {
namespace {

using namespace store;

constexpr trace::Target TRACE("tallydesk_lib::seed");
constexpr std::string_view VERSION = "1.2.1";
constexpr std::string_view OPT_OUT_KEY = "seedOptOut";

std::vector<Json> samples_of(std::string_view collection) {
  std::vector<Json> samples = json::list(json::parse(texts::sample_data_json).value(), collection);
  for (Json& sample : samples) sample.update({{"__seed", true}, {"__seedVersion", VERSION}});
  return samples;
}

/// Returns the records that were stored.
Records install(std::string_view collection, std::vector<Json> samples, bool beside_others) {
  Transaction transaction(collection);
  if (!beside_others && !transaction.records().empty()) return {};
  Records stored;
  for (Json& sample : samples) stored.push_back(transaction.insert(std::move(sample)));
  return transaction.commit() ? stored : Records();
}

size_t remove_samples(std::string_view collection) {
  Transaction transaction(collection);
  const std::vector<std::string> ids = collect_ids(filter_seed_records(transaction.records()));
  for (const std::string& id : ids) transaction.remove(id);
  return transaction.commit() ? ids.size() : 0;
}

Record first_sample(std::initializer_list<std::string_view> collections) {
  for (const std::string_view collection : collections) {
    const Records samples = filter_seed_records(load(collection).records());
    if (!samples.empty()) return samples.front();
  }
  return nullptr;
}

/// Returns how many codes were given.
size_t backfill_item_codes() {
  Transaction items(ITEMS);
  commands::ItemCodes codes(items.records());
  size_t given = 0;
  for (const std::string& id : collect_ids(items.records())) {
    // Of several items with one id an update reaches the first, whose own code must not be overwritten.
    if (!commands::lacks_code(*items.find(id))) continue;
    items.update(id, {{"code", codes.next()}});
    ++given;
  }
  if (given == 0 || !items.commit()) return 0;
  TRACE.info("[seed] item code 자동 발번: {} 건", given);
  return given;
}

}  // namespace

Json reconcile() {
  const size_t codes_given = backfill_item_codes();
  if (json::is_true(commands::load_user_state(), OPT_OUT_KEY)) {
    return {{"action", "skip"}, {"reason", "opt_out"}, {"codeMigrated", codes_given}};
  }

  const Record sample = first_sample({ITEMS, TERMS, CUSTOMERS, QUOTATIONS});
  if (!sample) return {{"action", "fresh_seed"}, {"version", VERSION}, {"added", seed_sample_data(false)}};

  const std::string_view installed = json::text_or(*sample, "__seedVersion");
  if (installed == VERSION) return {{"action", "up_to_date"}, {"version", VERSION}};

  const Json removed = remove_seed_records();
  return {{"action", "upgraded"},
          {"oldVersion", installed},
          {"newVersion", VERSION},
          {"removed", removed},
          {"added", seed_sample_data(true)}};
}

Json seed_sample_data(bool reset) {
  if (reset) remove_seed_records();
  const Records items = install(ITEMS, sample_items(), reset);
  const Records terms = install(TERMS, samples_of(TERMS), reset);
  const Records customers = install(CUSTOMERS, samples_of(CUSTOMERS), reset);

  Records quotations;
  if (!customers.empty()) {
    std::vector<Json> samples = samples_of(QUOTATIONS);
    for (Json& sample : samples) sample["customerId"] = json::member(*customers.front(), "id");
    quotations = install(QUOTATIONS, std::move(samples), reset);
  }
  return {{ITEMS, items.size()},
          {TERMS, terms.size()},
          {CUSTOMERS, customers.size()},
          {QUOTATIONS, quotations.size()}};
}

Json remove_seed_records() {
  Json counts;
  for (const std::string_view collection : {ITEMS, TERMS, CUSTOMERS, QUOTATIONS, CONVERSATIONS}) {
    counts[collection] = remove_samples(collection);
  }
  return counts;
}

std::vector<Json> sample_items() {
  return samples_of(ITEMS);
}

Records filter_seed_records(const Records& records) {
  return filter(records, [](const Json& record) { return json::is_true(record, "__seed"); });
}

}  // namespace seed

namespace commands {

bool seed_has() {
  return seed::first_sample({store::ITEMS, store::TERMS, store::CUSTOMERS}) != nullptr;
}

Result<Json> seed_remove() {
  TRY(write_user_state(seed::OPT_OUT_KEY, true));
  return seed::remove_seed_records();
}

}  // namespace commands
