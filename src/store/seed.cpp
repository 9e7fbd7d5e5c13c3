#include "store/seed.h"

#include <set>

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
Result<Records> install(std::string_view collection, std::vector<Json> samples, bool beside_others) {
  Transaction transaction(collection);
  if (!beside_others && !transaction.records().empty()) return Records();
  Records stored;
  for (Json& sample : samples) stored.push_back(transaction.insert(std::move(sample)));
  TRY(transaction.commit());
  return stored;
}

using Ids = std::set<std::string, std::less<>>;

/// The customers that the user's own quotations name, sample or not. Quotations that cannot be read might
/// name any of them.
Result<Ids> customers_in_use() {
  Ids ids;
  for (const Record& quotation : TRY(load_listed(QUOTATIONS))) {
    if (json::is_true(*quotation, "__seed")) continue;
    if (const auto id = json::text(*quotation, "customerId")) ids.emplace(*id);
  }
  return ids;
}

struct Customers {
  /// In the order of the samples.
  Records records;
  size_t inserted = 0;
};

/// The sample customers. One that a removal kept, as a quotation of the user's names it, stands in for its
/// new copy: a reset must not leave two of one name.
Result<Customers> install_customers(bool reset) {
  Transaction transaction(CUSTOMERS);
  if (!reset && !transaction.records().empty()) return Customers();
  const Records kept = filter_seed_records(transaction.records());
  Customers installed;
  for (Json& sample : samples_of(CUSTOMERS)) {
    const Records same = filter_by_name(kept, json::text_or(sample, "name"));
    if (same.empty()) ++installed.inserted;
    installed.records.push_back(same.empty() ? transaction.insert(std::move(sample)) : same.front());
  }
  TRY(transaction.commit());
  return installed;
}

struct Removal {
  size_t removed = 0;
  size_t kept = 0;
};

/// A sample customer that a quotation of the user's names is kept: the quotation would lose its customer.
Result<Removal> remove_samples(std::string_view collection) {
  const Ids in_use = collection == CUSTOMERS ? TRY(customers_in_use()) : Ids();
  Transaction transaction(collection);
  const std::vector<std::string> ids = collect_ids(filter_seed_records(transaction.records()));
  Removal removal;
  for (const std::string& id : ids) {
    if (in_use.contains(id)) {
      ++removal.kept;
    } else {
      transaction.remove(id);
      ++removal.removed;
    }
  }
  TRY(transaction.commit());
  return removal;
}

/// Fails when a collection that the samples go into is there but could not be read, or is damaged: the user's
/// records may be in it, and samples over them would hide that.
Result<> check_readable(std::initializer_list<std::string_view> collections) {
  for (const std::string_view collection : collections) {
    if (const auto fault = Transaction(collection).fault()) return fail(*fault);
  }
  return {};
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
    if (!commands::lacks_code(**items.find(id))) continue;
    items.update(id, {{"code", codes.next()}});
    ++given;
  }
  if (given == 0 || !items.commit()) return 0;
  TRACE.info("[seed] item code 자동 발번: {} 건", given);
  return given;
}

}  // namespace

Result<Json> reconcile() {
  TRY(check_readable({ITEMS, TERMS, CUSTOMERS, QUOTATIONS}));
  // The user state that cannot be read may hold the opt-out.
  TRY(files::read_if_there(commands::user_state_path()));
  const size_t codes_given = backfill_item_codes();
  if (json::is_true(commands::load_user_state(), OPT_OUT_KEY)) {
    return Json{{"action", "skip"}, {"reason", "opt_out"}, {"codeMigrated", codes_given}};
  }

  const Record sample = first_sample({ITEMS, TERMS, CUSTOMERS, QUOTATIONS});
  // A failure inside a braced list of members would leak the members made before it, so each part comes
  // first.
  if (!sample) {
    Json added = TRY(seed_sample_data(false));
    return Json{{"action", "fresh_seed"}, {"version", VERSION}, {"added", std::move(added)}};
  }

  const std::string installed(json::text_or(*sample, "__seedVersion"));
  if (installed == VERSION) return Json{{"action", "up_to_date"}, {"version", VERSION}};

  Json removed = TRY(remove_seed_records());
  Json added = TRY(seed_sample_data(true));
  return Json{{"action", "upgraded"},
              {"oldVersion", installed},
              {"newVersion", VERSION},
              {"removed", std::move(removed)},
              {"added", std::move(added)}};
}

Result<Json> seed_sample_data(bool reset) {
  if (reset) TRY(remove_seed_records());
  const Records items = TRY(install(ITEMS, sample_items(), reset));
  const Records terms = TRY(install(TERMS, samples_of(TERMS), reset));
  const Customers customers = TRY(install_customers(reset));

  Records quotations;
  if (!customers.records.empty()) {
    std::vector<Json> samples = samples_of(QUOTATIONS);
    for (Json& sample : samples) sample["customerId"] = json::member(*customers.records.front(), "id");
    quotations = TRY(install(QUOTATIONS, std::move(samples), reset));
  }
  return Json{{ITEMS, items.size()},
              {TERMS, terms.size()},
              {CUSTOMERS, customers.inserted},
              {QUOTATIONS, quotations.size()}};
}

Result<Json> remove_seed_records() {
  Json counts;
  for (const std::string_view collection : {ITEMS, TERMS, CUSTOMERS, QUOTATIONS, CONVERSATIONS}) {
    const Removal removal = TRY(remove_samples(collection));
    counts[collection] = removal.removed;
    if (collection == CUSTOMERS) counts["keptCustomers"] = removal.kept;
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
