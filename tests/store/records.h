// Small helpers for tests that set up collections and look at lists of records.
#pragma once

#include <string>

#include "base/text.h"
#include "store/store.h"
#include "support/testing.h"

namespace test {

/// For tests that use the store in their own process.
struct WithStore : testing::Test {
  void SetUp() override { ASSERT_TRUE(store::init()); }
};

/// Keeps the next driver from installing the sample data.
inline void opt_out_of_samples() {
  write_file(roaming_folder() / "user-state.json", R"({"seedOptOut": true})");
}

inline void write_collection(std::string_view collection, std::string_view content) {
  write_file(collection_file(collection), content);
}

inline Json read_collection(std::string_view collection) {
  return read_json(collection_file(collection));
}

/// One member of each record, parted by blanks: "a b c". A member that is no text shows as "-".
inline std::string column(const Json& records, std::string_view key = "id") {
  std::vector<std::string_view> values;
  for (const Json& record : records) values.push_back(json::text_or(record, key, "-"));
  return text::join(values, " ");
}

inline std::string column(const store::Records& records, std::string_view key = "id") {
  return column(store::to_array(records), key);
}

}  // namespace test
