#include "base/json_writer.h"

#include <fmt/format.h>

#include "base/json.h"
#include "base/text.h"

namespace json {
namespace {

bool stands_as_it_is(std::string_view text) {
  bool ascii = true;
  for (const unsigned char byte : text) {
    if (byte < ' ' || byte == '"' || byte == '\\') return false;
    ascii &= byte < 0x80;
  }
  return ascii || text::is_utf8(text);
}

/// Writes the common cases itself, and leaves escapes and fractions to the library.
struct Writer {
  std::string& out;
  bool pretty;

  void write(const Json& value, int level) {
    using enum Json::value_t;
    switch (value.type()) {
      case object:
        return write_all('{', value.get_ref<const Json::object_t&>(), '}', level);
      case array:
        return write_all('[', value.get_ref<const Json::array_t&>(), ']', level);
      case string:
        return write_text(value.get_ref<const std::string&>());
      case number_integer:
        return write_whole(value.get<std::int64_t>());
      case number_unsigned:
        return write_whole(value.get<std::uint64_t>());
      case boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
      case null:
        out += "null";
        return;
      default:
        return write_by_library(value);
    }
  }

  void write(const Json::object_t::value_type& member, int level) {
    write_text(member.first);
    out += ':';
    if (pretty) out += ' ';
    write(member.second, level);
  }

  template <class Entries>
  void write_all(char opening, const Entries& entries, char closing, int level) {
    out += opening;
    bool first = true;
    for (const auto& entry : entries) {
      if (!std::exchange(first, false)) out += ',';
      break_line(level + 1);
      write(entry, level + 1);
    }
    if (!first) break_line(level);
    out += closing;
  }

  void break_line(int level) {
    if (!pretty) return;
    out += '\n';
    out.append(2 * level, ' ');
  }

  void write_text(const std::string& text) {
    if (!stands_as_it_is(text)) return write_by_library(text);
    out += '"';
    out += text;
    out += '"';
  }

  void write_whole(std::integral auto number) {
    const fmt::format_int digits(number);
    out.append(digits.data(), digits.size());
  }

  void write_by_library(const Json& value) {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
};

}  // namespace

void append_compact(std::string& out, const Json& value) {
  Writer{out, false}.write(value, 0);
}

void append_pretty(std::string& out, const Json& value, int enclosing) {
  Writer{out, true}.write(value, enclosing);
}

}  // namespace json
