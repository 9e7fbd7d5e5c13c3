#include "store/seed.h"

#include <algorithm>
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

struct Installed {
  Records records;
  /// Sample items that took a new code, as one of the user's items holds the sample's own.
  size_t recoded = 0;
};

/// No two items share a code, so a sample whose code one of the user's items holds takes the next free one.
/// Every sample code counts as drawn first, so that moving one code does not push the next sample's away too.
size_t give_free_codes(const Records& items, std::vector<Json>& samples) {
  commands::ItemCodes codes(items);
  for (const Json& sample : samples) codes.note(json::text_or(sample, "code"));
  size_t recoded = 0;
  for (Json& sample : samples) {
    if (!commands::holder_of_code(items, json::text_or(sample, "code"))) continue;
    sample["code"] = codes.next();
    ++recoded;
  }
  return recoded;
}

Result<Installed> install(std::string_view collection, std::vector<Json> samples, bool beside_others) {
  Transaction transaction(collection);
  if (!beside_others && !transaction.records().empty()) return Installed();
  Installed installed;
  if (collection == ITEMS) installed.recoded = give_free_codes(transaction.records(), samples);
  for (Json& sample : samples) installed.records.push_back(transaction.insert(std::move(sample)));
  TRY(transaction.commit());
  return installed;
}

/// What a record says, without what the store, the trash, the archive and the install put in: the codes and
/// the customer that an install gives differ from one install to the next.
Json content_of(std::string_view collection, Json record) {
  for (const char* key :
       {"id", "createdAt", "updatedAt", "deletedAt", "archivedAt", "__seed", "__seedVersion"}) {
    record.erase(key);
  }
  if (collection == ITEMS) record.erase("code");
  if (collection == QUOTATIONS) record.erase("customerId");
  return record;
}

/// Whether the user changed this sample record, or made it from one (a revision of the sample quotation
/// carries its marks): it then is the user's. Only a sample of this version can be compared; one of another
/// version, or of a collection without samples, counts as unchanged.
bool changed_by_user(std::string_view collection, const Json& record, const std::vector<Json>& originals) {
  if (originals.empty() || json::text_or(record, "__seedVersion") != VERSION) return false;
  const Json content = content_of(collection, record);
  return std::ranges::none_of(
      originals, [&](const Json& original) { return content_of(collection, original) == content; });
}

using Ids = std::set<std::string, std::less<>>;

/// The customers that the user's own quotations name, sample or not, with the sample quotations that the
/// user changed. Quotations that cannot be read might name any of them.
Result<Ids> customers_in_use() {
  const std::vector<Json> originals = samples_of(QUOTATIONS);
  Ids ids;
  for (const Record& quotation : TRY(load_listed(QUOTATIONS))) {
    if (json::is_true(*quotation, "__seed") && !changed_by_user(QUOTATIONS, *quotation, originals)) continue;
    if (const auto id = json::text(*quotation, "customerId")) ids.emplace(*id);
  }
  return ids;
}

struct Customers {
  /// In the order of the samples.
  Records records;
  size_t inserted = 0;
};

/// The sample customers. One of the same name that is there already, as a sample that a removal kept for a
/// quotation of the user's or as one that the user made their own, stands in for its new copy: a reset must
/// not leave two of one name.
Result<Customers> install_customers(bool reset) {
  Transaction transaction(CUSTOMERS);
  if (!reset && !transaction.records().empty()) return Customers();
  const Records kept = filter(transaction.records(), [](const Json& customer) {
    return json::is_true(customer, "__seed") || !json::text(customer, "deletedAt");
  });
  Customers installed;
  for (Json& sample : samples_of(CUSTOMERS)) {
    const std::string name = customer_name_key(json::text_or(sample, "name"));
    const Records same = filter(kept, [&](const Json& customer) {
      return customer_name_key(json::text_or(customer, "name")) == name;
    });
    if (same.empty()) ++installed.inserted;
    installed.records.push_back(same.empty() ? transaction.insert(std::move(sample)) : same.front());
  }
  TRY(transaction.commit());
  return installed;
}

struct Removal {
  size_t removed = 0;
  /// Sample customers that a quotation of the user's names.
  size_t in_use = 0;
  /// Sample records that the user changed, which lose their marks instead.
  size_t changed = 0;
};

/// A sample customer that a quotation of the user's names is kept: the quotation would lose its customer.
Result<Removal> remove_samples(std::string_view collection) {
  const Ids in_use = collection == CUSTOMERS ? TRY(customers_in_use()) : Ids();
  const std::vector<Json> originals = samples_of(collection);
  Transaction transaction(collection);
  const Records samples = filter_seed_records(transaction.records());
  Removal removal;
  for (const Record& sample : samples) {
    const auto id = json::text(*sample, "id");
    if (!id) continue;
    if (in_use.contains(*id)) {
      ++removal.in_use;
    } else if (changed_by_user(collection, *sample, originals)) {
      transaction.edit(*id, [](Json& record) {
        record.erase("__seed");
        record.erase("__seedVersion");
      });
      ++removal.changed;
    } else if (transaction.remove(*id)) {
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
  const Installed items = TRY(install(ITEMS, sample_items(), reset));
  const Installed terms = TRY(install(TERMS, samples_of(TERMS), reset));
  const Customers customers = TRY(install_customers(reset));

  Installed quotations;
  if (!customers.records.empty()) {
    std::vector<Json> samples = samples_of(QUOTATIONS);
    for (Json& sample : samples) sample["customerId"] = json::member(*customers.records.front(), "id");
    quotations = TRY(install(QUOTATIONS, std::move(samples), reset));
  }
  Json counts = {{ITEMS, items.records.size()},
                 {TERMS, terms.records.size()},
                 {CUSTOMERS, customers.inserted},
                 {QUOTATIONS, quotations.records.size()}};
  if (items.recoded > 0) {
    TRACE.info("[seed] 샘플 품목 {}개는 같은 코드의 품목이 있어 새 코드를 받았습니다", items.recoded);
    counts["recodedItems"] = items.recoded;
  }
  return counts;
}

Result<Json> remove_seed_records() {
  Json counts;
  size_t changed = 0;
  for (const std::string_view collection : {ITEMS, TERMS, CUSTOMERS, QUOTATIONS, CONVERSATIONS}) {
    const Removal removal = TRY(remove_samples(collection));
    counts[collection] = removal.removed;
    if (collection == CUSTOMERS) counts["keptCustomers"] = removal.in_use;
    changed += removal.changed;
  }
  counts["keptChanged"] = changed;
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
