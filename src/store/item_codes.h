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

  /// Counts a code that was given outside `next`, so that no later draw repeats it.
  void note(std::string_view code);

 private:
  /// Wider than an item number, so that the largest one has a successor.
  std::uint64_t last_ = 0;
};

/// The code for an item about to be inserted in this transaction on the items, whose uncommitted inserts
/// count. Drawn inside the transaction, no two items get the same.
std::string next_item_code(const store::Transaction& items);

/// Whether the item's `code` is missing, blank or no text.
bool lacks_code(const Json& item);

/// The first item, other than the one with `except_id`, that holds this code: the same text once blanks are
/// trimmed, or the same item number ("IT-3" and "IT-0003"). Trashed and archived items hold their codes, as
/// a restored item takes its code back. Null when no other item holds it, or the code is blank.
store::Record holder_of_code(const store::Records& items, std::string_view code,
                             std::string_view except_id = {});

/// The text that refuses a code another item holds, naming that item.
std::string code_taken_error(std::string_view code, const Json& holder);

}  // namespace commands
