// Records of realistic shape and size, the same in every run. They carry their ids and time stamps, so
// `store::save` puts them in place as they are, where a driver started afterwards finds them.
#pragma once

#include <string>
#include <vector>

#include "base/json.h"

namespace bench {

/// The id of the record at `index` in each of the lists below: a UUID that differs by kind.
std::string customer_id(size_t index);
std::string item_id(size_t index);
std::string quotation_id(size_t index);

std::vector<Json> customers(size_t count);
std::vector<Json> items(size_t count);

/// Oldest first, dealt out in turn to the first `customer_count` customers, with rising versions.
std::vector<Json> quotations(size_t count, size_t lines = 8, size_t customer_count = 200);

}  // namespace bench
