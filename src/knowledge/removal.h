// Removing many records at once. A value without an id was not written by this program, and stays.
#pragma once

#include "base/json.h"
#include "store/store.h"

namespace knowledge {

/// Removes the records whose member `key` is this text, and returns how many they were.
inline size_t remove_where(store::Transaction& collection, std::string_view key, std::string_view value) {
  return collection.remove_if(
      [&](const Json& record) { return json::text(record, key) == value && json::text(record, "id"); });
}

inline size_t remove_all(store::Transaction& collection) {
  return collection.remove_if([](const Json& record) { return json::text(record, "id").has_value(); });
}

}  // namespace knowledge
