// The members of a JSON object read straight from its text, without building its value: for a reader that
// needs a few members of each of many records, where building the rest would cost most of the time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

/// A member of an object: its key and the text of its value.
struct MemberText {
  std::string_view key;
  std::string_view value;
};

/// The members of the object that `text` holds, in their order, into `members`, which is emptied first. True
/// only where `parse` reads the text as an object with these members, the last of two with one key winning
/// as it does there. Whatever it cannot vouch for (a key with an escape, a number beyond a double, nesting
/// near the limit) is false too: then `parse` decides.
bool read_members(std::string_view text, std::vector<MemberText>& members);

/// The value's text when it is a string: a view of it where it has no escape, or else of `decoded`, which
/// holds the decoded text. The value must come from `read_members`.
std::optional<std::string_view> string_of(std::string_view value, std::string& decoded);

/// The value when it is a number, as `number` reads it from the parsed object. The value must come from
/// `read_members`.
std::optional<double> number_of(std::string_view value);

/// The text of a value that `read_members` has read, without its white space: it parses to the same value.
std::string without_space(std::string_view text);

}  // namespace json
