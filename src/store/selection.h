// The named filters and orders from which every list of records is made. Filters keep the order of their
// input. Orders are stable and descending; time stamps are compared as the moments they
// name (`time_key`), and a missing one comes last.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"
#include "store/time_key.h"

namespace store {

template <class Predicate>
Records filter(const Records& records, Predicate keeps) {
  Records kept;
  for (const Record& record : records) {
    if (keeps(*record)) kept.push_back(record);
  }
  return kept;
}

/// Neither in the trash nor in the archive.
bool is_active(const Json& record);
bool is_active_draft(const Json& record);

/// The active records, whose number is the size of the result.
Records count_active(const Records& records);
Records filter_active_by_customer_id(const Records& records, std::string_view customer_id);
Records filter_active_drafts(const Records& records);

/// Those that are not in the trash; archived ones pass.
Records filter_not_deleted(const Records& records);
Records filter_live_by_customer_id(const Records& records, std::string_view customer_id);

// These pass trashed and archived records too.
Records filter_by_customer_id(const Records& records, std::string_view customer_id);
Records filter_by_name(const Records& records, std::string_view name);

/// The form of a customer's name in which names that look alike meet: without hidden controls, in Unicode's
/// compatibility form, trimmed, with each run of white space one blank. "한빛정밀 ", "한빛\u200B정밀",
/// "한빛정밀\0" and "\u202E한빛정밀" are all the one 한빛정밀. Whatever asks whether a customer is already
/// there (the save, the assistant's card and its createCustomer, the sample data) asks by this.
std::string customer_name_key(std::string_view name);

/// The first active customer whose name meets this one; none for a blank name. Customers in the trash or
/// the archive are not in the owner's lists, so a name finds none of them.
Record active_customer_named(const Records& customers, std::string_view name);

/// The customer's records with a version below `version`; a missing one counts as 0.
Records filter_same_customer_version(const Records& records, std::string_view customer_id,
                                     std::int64_t version);

/// Newest first, by `time_key`.
void sort_by_time_desc(Records& records, std::string_view key);
void sort_by_created_at_desc(Records& records);
void sort_by_updated_at_desc(Records& records);

/// A missing version counts as 0.
void sort_by_version_desc(Records& records);

/// A missing version comes last.
void sort_by_version_number_desc(Records& records);

/// The ids that are texts.
std::vector<std::string> collect_ids(const Records& records);

}  // namespace store
