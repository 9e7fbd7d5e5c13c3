// Small helpers for tests that set up collections and look at lists of records.
#pragma once

#include <string>

#include "base/text.h"
#include "store/store.h"
#include "support/collections.h"
#include "support/testing.h"

namespace test {

/// For tests that use the store in their own process.
struct WithStore : testing::Test {
  void SetUp() override { ASSERT_TRUE(store::init()); }
};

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
