// The text of a collection file, taken apart without parsing it: its elements one by one, so that they can be
// parsed side by side, and whether each stands exactly as the store writes it. A load keeps the text of
// those that do, so that the first write after a start need not serialise every record again.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace store {

/// The elements of the JSON array that `text` holds, each without the white space around it; none when the
/// text is not one array with nothing but white space around it, or nests deeper than a parse allows. An
/// element is not checked: whoever parses it finds out. A large text is taken apart in parts side by side.
std::optional<std::vector<std::string_view>> split_array(std::string_view text);

/// Whether the store would write this value, as an element of the file's array, byte for byte as it stands.
/// The element must have parsed. What it cannot vouch for cheaply (escapes other than the common five, keys
/// with escapes, very long whole numbers) counts as differing: such a record is only serialised once more.
bool is_written_form(std::string_view element);

}  // namespace store
