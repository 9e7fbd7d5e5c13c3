/*
 * Parses JSON text into a value, reports faults by place, and reads members out of values without
 * trusting their shape. Text passes through `screen`, which bounds its nesting, then through the
 * library's event parser into a value built here; library exceptions for bad text or numbers
 * become error results on the way out. The readers rest on `find` and `member`, which turn a wrong
 * type or an absent key into null, so that typed readers need only check the type they want.
 * Functions that walk a value recurse once for each level, which is why depth is checked on the
 * way in.
 */
#include "base/json.h"

#include <algorithm>
#include <limits>

#include "base/json_release.h"
#include "base/json_writer.h"
#include "base/text.h"

namespace json {
namespace {

constexpr std::string_view TOO_DEEP = "recursion limit exceeded";

/// `fault` at the end of the first `consumed` bytes.
std::unexpected<std::string> fail_at(std::string_view fault, std::string_view text, size_t consumed) {
  const std::string_view before = text.substr(0, consumed);
  // Without a line break `rfind` gives npos, and adding 1 wraps it to 0, the start of the text.
  const size_t line_start = before.rfind('\n') + 1;
  return fail("{} at line {} column {}", fault, std::ranges::count(before, '\n') + 1,
              before.size() - line_start);
}

/// Refuses what the library would let pass: deep nesting, a byte-order mark, and a NUL that ends the text.
Result<> screen(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return fail_at("expected value", text, 1);
  if (const size_t nul = text.find('\0'); nul != text.npos)
    return fail_at("control character", text, nul + 1);

  // Only opening brackets are judged here, the 128th open at once being refused. Brackets that do
  // not match are left for the parser to report.
  int depth = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      // Brackets inside a string do not nest, so the string is skipped whole. A backslash takes
      // the next byte with it, so that an escaped quote does not end the string.
      for (++at; at < text.size() && text[at] != '"'; ++at) at += text[at] == '\\';
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_DEPTH) return fail_at(TOO_DEEP, text, at + 1);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

// Puts the library's message into one of a few fixed phrases, so that no piece of the input gets
// into the error. The order matters: the message for trailing characters also says "parsing
// value", and the one for bad UTF-8 also says "invalid string", so the narrower tests come first.
std::string_view fault_of(const Json::parse_error& error, std::string_view text) {
  // The parser counts the end of input as one more byte read: for "[1," it reports byte 4 of 3.
  if (error.byte > text.size()) return "EOF while parsing a value";
  const std::string_view message = error.what();
  if (message.ends_with("expected end of input")) return "trailing characters";
  if (message.contains("ill-formed UTF-8")) return "invalid UTF-8";
  if (message.contains("invalid string")) return "invalid string";
  if (message.contains("invalid number")) return "invalid number";
  if (message.contains("parsing object key")) return "key must be a string";
  if (message.contains("parsing value")) return "expected value";
  return "expected a separator";
}

// Whether the value needs at most `levels` arrays and objects inside each other. A scalar needs
// none, an empty array one, and `[[1]]` two. The descent stops once the levels run out, so a value
// that is far too deep does not deepen the recursion.
bool nests_within(const Json& value, int levels) {
  if (!value.is_structured()) return true;
  return levels > 0 && std::all_of(value.begin(), value.end(),
                                   [&](const Json& inner) { return nests_within(inner, levels - 1); });
}

void remove_controls_in(Json& value, bool keeps_lines,
                        std::initializer_list<std::string_view> one_line_keys) {
  if (value.is_string()) {
    value = text::without_controls(value.get_ref<const std::string&>(), keeps_lines);
  } else if (value.is_array()) {
    for (Json& element : value) remove_controls_in(element, keeps_lines, one_line_keys);
  } else if (value.is_object()) {
    // The choice is made anew for each member, while an array hands its own on. With "title" as a
    // one-line key, the texts of an array under "title" lose their line breaks, but those of an
    // object under it follow their own keys.
    for (auto& [key, member] : value.items())
      remove_controls_in(member, !std::ranges::count(one_line_keys, key), one_line_keys);
  }
}

// The `replace` handler is what keeps bad UTF-8 from throwing. An indent of -1 writes everything
// on one line.
std::string dump(const OrderedJson& value, int indent) {
  return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace

// Empties the value from the innermost level outwards. The library's destructor moves the children
// of a filled container into a list that it allocates, which could fail again in a shortage; here
// each container is already empty when it is destroyed. The recursion relies on the depth limit.
void release(Json& value) noexcept {
  if (auto* array = value.get_ptr<Json::array_t*>()) {
    while (!array->empty()) {
      release(array->back());
      array->pop_back();
    }
  } else if (auto* object = value.get_ptr<Json::object_t*>()) {
    while (!object->empty()) {
      const auto last = std::prev(object->end());
      release(last->second);
      object->erase(last);
    }
  }
}

Result<Json> parse(std::string_view text) {
  // This has to come before the parsing, as it bounds the depth to which `release` recurses.
  TRY(screen(text));
  // Built here rather than inside the library, so that what a shortage leaves half read is freed without
  // taking memory.
  Json value;
  // With `true` the builder throws on a fault, so the result of `sax_parse` needs no check.
  nlohmann::detail::json_sax_dom_parser<Json> builder(value, true);
  try {
    Json::sax_parse(text, &builder);
    return value;
  } catch (const std::bad_alloc&) {
    release(value);
    throw;
  } catch (const Json::parse_error& error) {
    return fail_at(fault_of(error, text), text, error.byte);
  } catch (const Json::out_of_range&) {
    return fail("number out of range");
  }
}

Result<> check_depth(const Json& value, int enclosing) {
  // The enclosing levels are taken off the allowance: with 2 around it, the value itself may have
  // 125.
  if (!nests_within(value, MAX_DEPTH - enclosing)) return fail(std::string(TOO_DEEP));
  return {};
}

void remove_controls(Json& value, std::initializer_list<std::string_view> one_line_keys) {
  remove_controls_in(value, true, one_line_keys);
}

std::string compact(const Json& value) {
  std::string text;
  append_compact(text, value);
  return text;
}

std::string compact(const OrderedJson& value) {
  return dump(value, -1);
}

std::string pretty(const Json& value) {
  std::string text;
  append_pretty(text, value);
  return text;
}

std::string pretty(const OrderedJson& value) {
  return dump(value, 2);
}

const Json* find(const Json& object, std::string_view key) {
  const auto* members = object.get_ptr<const Json::object_t*>();
  if (!members) return nullptr;
  // Looks the key up as a view, without making a string of it. The pointer holds only as long as
  // the member stays in the object.
  const auto found = members->find(key);
  return found == members->end() ? nullptr : &found->second;
}

const Json& member(const Json& object, std::string_view key) {
  // One shared null serves every absent key, so the reference returned outlives the call.
  static const Json absent;
  const Json* found = find(object, key);
  return found ? *found : absent;
}

bool is_set(const Json& object, std::string_view key) {
  return !member(object, key).is_null();
}

bool is_true(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  return value.is_boolean() && value.get<bool>();
}

std::optional<std::string_view> text(const Json& object, std::string_view key) {
  const auto* value = member(object, key).get_ptr<const std::string*>();
  if (!value) return std::nullopt;
  return *value;
}

std::string_view text_or(const Json& object, std::string_view key, std::string_view fallback) {
  // A member of another type gives the fallback too, not only an absent one. The fallback is
  // returned as a view, so its text must outlive the result.
  return text(object, key).value_or(fallback);
}

std::optional<double> number(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

double number_or(const Json& object, std::string_view key, double fallback) {
  return number(object, key).value_or(fallback);
}

std::optional<std::int64_t> integer(const Json& object, std::string_view key) {
  constexpr std::uint64_t LARGEST = std::numeric_limits<std::int64_t>::max();
  const Json& value = member(object, key);
  if (!value.is_number_integer()) return std::nullopt;
  // The parser keeps whole numbers without a minus sign as unsigned, so 9223372036854775808
  // arrives here as an integer and would turn negative in the conversion.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > LARGEST) return std::nullopt;
  return value.get<std::int64_t>();
}

std::int64_t integer_or(const Json& object, std::string_view key, std::int64_t fallback) {
  return integer(object, key).value_or(fallback);
}

const Json::array_t& list(const Json& object, std::string_view key) {
  static const Json::array_t none;
  const auto* elements = member(object, key).get_ptr<const Json::array_t*>();
  return elements ? *elements : none;
}

std::vector<std::string> texts(const Json& object, std::string_view key) {
  std::vector<std::string> found;
  for (const Json& element : list(object, key)) {
    // Other elements are dropped without a gap, so positions in the result need not match those in
    // the array.
    if (element.is_string()) found.push_back(element.get<std::string>());
  }
  return found;
}

Json pick(const Json& object, std::initializer_list<std::string_view> keys) {
  Json picked = Json::object();
  for (const std::string_view key : keys) picked[key] = member(object, key);
  return picked;
}

std::string invalid_type(const Json& found, std::string_view expected) {
  // A string is not quoted: it may be a key sent under the wrong name.
  std::string description = "null";
  // The types exclude each other, so at most one of these tests replaces "null". A number 3 where
  // a text was wanted gives "invalid type: integer `3`, expected a string".
  if (found.is_boolean()) description = fmt::format("boolean `{}`", compact(found));
  if (found.is_number_integer()) description = fmt::format("integer `{}`", compact(found));
  if (found.is_number_float()) description = fmt::format("floating point `{}`", compact(found));
  if (found.is_string()) description = "string";
  if (found.is_array()) description = "sequence";
  if (found.is_object()) description = "map";
  return fmt::format("invalid type: {}, expected {}", description, expected);
}

}  // namespace json
