// Finds, in the text of a collection file, the records that stand exactly as the store writes them. A load
// keeps their text, so that the first write after a start need not serialise every record again.
#pragma once

#include <string_view>
#include <vector>

namespace store {

/// For each element of the array that `text` holds, its text when the store would write that element byte
/// for byte the same, else an empty view. `text` must be a JSON array that has parsed. Whatever it cannot
/// vouch for cheaply (escapes other than the common five, keys with escapes, very long whole numbers) counts
/// as differing: such a record is only serialised once more.
std::vector<std::string_view> written_elements(std::string_view text);

}  // namespace store
