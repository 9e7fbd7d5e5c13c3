/*
 * Converts between the page's JSON and the C++ types of command bodies. A row reads each key
 * through the decode overload for its parameter's type, and note collects the outcome. Only if
 * that is still a success does the body run, and its value becomes text through Answer::of.
 */
#include "commands/command.h"

#include <limits>

#include "base/json_writer.h"

namespace commands::detail {
namespace {

template <class Unsigned>
Result<> decode_whole_number(const Json& value, Unsigned& out, std::string_view expected) {
  if (!value.is_number_integer()) return fail(json::invalid_type(value, expected));
  // The sign is checked apart from the range because -1 read as unsigned wraps to the largest
  // 64-bit number, which would pass the comparison for u64. For u32, 4294967295 passes and
  // 4294967296 is refused.
  const bool negative = !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
  if (negative || value.get<std::uint64_t>() > std::numeric_limits<Unsigned>::max()) {
    return fail("invalid value: integer `{}`, expected {}", json::compact(value), expected);
  }
  out = value.get<Unsigned>();
  return {};
}

}  // namespace

Result<> decode(const Json& value, std::string& out) {
  if (!value.is_string()) return fail(json::invalid_type(value, "a string"));
  value.get_to(out);
  return {};
}

Result<> decode(const Json& value, bool& out) {
  if (!value.is_boolean()) return fail(json::invalid_type(value, "a boolean"));
  value.get_to(out);
  return {};
}

Result<> decode(const Json& value, std::uint32_t& out) {
  return decode_whole_number(value, out, "u32");
}

Result<> decode(const Json& value, std::uint64_t& out) {
  return decode_whole_number(value, out, "u64");
}

Result<> decode(const Json& value, std::vector<std::string>& out) {
  if (!value.is_array()) return fail(json::invalid_type(value, "a sequence"));
  // The first bad element ends the reading; earlier ones stay in out, but the body then never
  // runs.
  for (const Json& element : value) TRY(decode(element, out.emplace_back()));
  return {};
}

Result<> decode(const Json& value, Json& out) {
  out = value;
  return {};
}

Result<> Arguments::missing(std::string_view key) const {
  return fail("command {} missing required key {}", command_, key);
}

void Arguments::note(std::string_view key, const Result<>& decoded) {
  if (outcome_ && !decoded)
    outcome_ = fail("invalid args `{}` for command `{}`: {}", key, command_, decoded.error());
}

std::string Answer::of(const Json& value) {
  return json::compact(value);
}

std::string Answer::of(const OrderedJson& value) {
  return json::compact(value);
}

std::string Answer::of(const store::Record& record) {
  return record ? of(*record) : "null";
}

std::string Answer::of(const store::Records& records) {
  std::string list = "[";
  for (const store::Record& record : records) {
    // Anything longer than the opening bracket means that a record precedes this one. An empty
    // list gives "[]".
    if (list.size() > 1) list += ',';
    json::append_compact(list, *record);
  }
  list += ']';
  return list;
}

}  // namespace commands::detail
