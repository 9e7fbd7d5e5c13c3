// Catalog codes: "IT-" and the item's number in at least four digits.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"

namespace commands {

/// Draws codes that follow the largest number among the items, trashed and archived ones included.
class ItemCodes {
 public:
  explicit ItemCodes(const store::Records& items);

  std::string next();

 private:
  /// Wider than an item number, so that the largest one has a successor.
  std::uint64_t last_ = 0;
};

/// The code for an item about to be inserted in this transaction on the items, whose uncommitted inserts
/// count. Drawn inside the transaction, no two items get the same.
std::string next_item_code(const store::Transaction& items);

/// Whether the item's `code` is missing, blank or no text.
bool lacks_code(const Json& item);

}  // namespace commands
