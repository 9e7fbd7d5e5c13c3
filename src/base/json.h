// Reading and writing JSON. Nothing here throws, whatever the text or the shape of the value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_fwd.h"
#include "base/result.h"

namespace json {

/// Copying, writing and comparing a value recurse, so deeper nesting is never let in.
inline constexpr int MAX_DEPTH = 127;

/// Exactly one value in UTF-8, with nothing but white space around it. The error names the fault and its
/// place ("expected value at line 1 column 1") and never quotes the input, which may hold a secret.
Result<Json> parse(std::string_view text);

/// Fails when `parse` would refuse the value inside `enclosing` further arrays or objects. Whoever stores
/// outside data checks this first, so that the file can be read again.
Result<> check_depth(const Json& value, int enclosing = 0);

/// Without any white space. Bytes that are not UTF-8 become U+FFFD.
std::string compact(const Json& value);
std::string compact(const OrderedJson& value);

/// Indented by two spaces, without a final line break.
std::string pretty(const Json& value);
std::string pretty(const OrderedJson& value);

// The readers below take a value of any type; one that is no object has no members. Views and references
// point into `object`.

/// The member, or nullptr when it is absent.
const Json* find(const Json& object, std::string_view key);

/// The member, or null when it is absent.
const Json& member(const Json& object, std::string_view key);

/// Whether the member is present and not null.
bool is_set(const Json& object, std::string_view key);

/// Whether the member is the boolean true.
bool is_true(const Json& object, std::string_view key);

/// The member when it is a string.
std::optional<std::string_view> text(const Json& object, std::string_view key);
std::string_view text_or(const Json& object, std::string_view key, std::string_view fallback = "");

/// The member when it is a number.
std::optional<double> number(const Json& object, std::string_view key);
double number_or(const Json& object, std::string_view key, double fallback = 0);

/// The member when it is an integer that fits; 2.0 is none.
std::optional<std::int64_t> integer(const Json& object, std::string_view key);
std::int64_t integer_or(const Json& object, std::string_view key, std::int64_t fallback = 0);

/// The member's elements, or none when it is no array.
const Json::array_t& list(const Json& object, std::string_view key);

/// Those of the member's elements that are strings.
std::vector<std::string> texts(const Json& object, std::string_view key);

/// A new object with copies of these members, null where one is absent.
Json pick(const Json& object, std::initializer_list<std::string_view> keys);

template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

/// Takes the control characters out of every text in the value, keys aside (`text::without_controls`), as
/// what a model answers goes into records and documents. The texts under `one_line_keys` lose their line
/// breaks too. The value must be no deeper than `parse` allows.
void remove_controls(Json& value, std::initializer_list<std::string_view> one_line_keys = {});

/// "invalid type: null, expected a string": the complaint of every typed decoder.
std::string invalid_type(const Json& found, std::string_view expected);

}  // namespace json
