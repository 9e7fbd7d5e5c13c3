#include "store/selection.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"

namespace store {
namespace {

bool is_live(const Json& record) {
  return !json::is_set(record, "deletedAt");
}

bool belongs_to(const Json& record, std::string_view customer_id) {
  return json::text(record, "customerId") == customer_id;
}

/// Reads each record's key once. Equal keys keep their order: the position breaks the tie, which spares
/// the stable sort's temporary buffer.
template <class KeyOf>
void sort_desc(Records& records, KeyOf key_of) {
  struct Keyed {
    std::invoke_result_t<KeyOf, const Json&> key;
    size_t position;
    Record record;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(records.size());
  for (Record& record : records) {
    auto key = key_of(*record);
    keyed.push_back({std::move(key), keyed.size(), std::move(record)});
  }
  std::ranges::sort(keyed, [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key > b.key : a.position < b.position;
  });
  std::ranges::transform(keyed, records.begin(), [](Keyed& entry) { return std::move(entry.record); });
}

}  // namespace

bool is_active(const Json& record) {
  return is_live(record) && !json::is_set(record, "archivedAt");
}

bool is_active_draft(const Json& record) {
  return is_active(record) && json::text(record, "status") == "draft";
}

Records count_active(const Records& records) {
  return filter(records, is_active);
}

Records filter_active_by_customer_id(const Records& records, std::string_view customer_id) {
  return count_active(filter_by_customer_id(records, customer_id));
}

Records filter_active_drafts(const Records& records) {
  return filter(records, is_active_draft);
}

Records filter_not_deleted(const Records& records) {
  return filter(records, is_live);
}

Records filter_live_by_customer_id(const Records& records, std::string_view customer_id) {
  return filter_not_deleted(filter_by_customer_id(records, customer_id));
}

Records filter_by_customer_id(const Records& records, std::string_view customer_id) {
  return filter(records, [&](const Json& record) { return belongs_to(record, customer_id); });
}

Records filter_by_name(const Records& records, std::string_view name) {
  return filter(records, [&](const Json& record) { return json::text(record, "name") == name; });
}

std::string customer_name_key(std::string_view name) {
  const text::CompatibilityForm plain(text::without_hidden_controls(name));
  return text::join(text::words(plain.text()), " ");
}

Record active_customer_named(const Records& customers, std::string_view name) {
  const std::string wanted = customer_name_key(name);
  if (wanted.empty()) return nullptr;
  for (const Record& customer : customers) {
    if (is_active(*customer) && customer_name_key(json::text_or(*customer, "name")) == wanted)
      return customer;
  }
  return nullptr;
}

Records filter_same_customer_version(const Records& records, std::string_view customer_id,
                                     std::int64_t version) {
  return filter(records, [&](const Json& record) {
    return belongs_to(record, customer_id) && json::integer_or(record, "version") < version;
  });
}

TimeKey time_key(std::string_view stamp) {
  const std::optional<timestamp::Time> moment = timestamp::parse(stamp);
  if (!moment) return {.text = stamp};
  return {
      .is_moment = true,
      .nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(moment->time_since_epoch()).count(),
      .text = stamp};
}

void sort_by_time_desc(Records& records, std::string_view key) {
  sort_desc(records, [&](const Json& record) { return time_key(json::text_or(record, key)); });
}

void sort_by_created_at_desc(Records& records) {
  sort_by_time_desc(records, "createdAt");
}

void sort_by_updated_at_desc(Records& records) {
  sort_by_time_desc(records, "updatedAt");
}

void sort_by_version_desc(Records& records) {
  sort_desc(records, [](const Json& record) { return json::integer_or(record, "version"); });
}

void sort_by_version_number_desc(Records& records) {
  sort_desc(records, [](const Json& record) { return json::integer(record, "version"); });
}

std::vector<std::string> collect_ids(const Records& records) {
  std::vector<std::string> ids;
  for (const Record& record : records) {
    if (const auto id = json::text(*record, "id")) ids.emplace_back(*id);
  }
  return ids;
}

}  // namespace store
