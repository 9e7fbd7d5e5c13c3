/*
 * Turns a JSON value into text by walking it recursively and appending to a string that the caller
 * owns. The two entry points each put a short-lived Writer over that string; its `write` picks a
 * method by the value's type, and containers call back into `write` one level deeper. Strings and
 * floats try a fast path first and go to the library's `dump` where that path does not apply. What
 * the string held before the call stays in front of the new text.
 */
#include "base/json_writer.h"

#include <cmath>

#include <fmt/format.h>

#include "base/json.h"
#include "base/text.h"

namespace json {
namespace {

/// The letter that follows the backslash, or 0 for a byte that is written some other way.
char escape_letter(char byte) {
  switch (byte) {
    case '"':
    case '\\':
      return byte;
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

/// Prices and quantities mostly are. The library gives larger ones an exponent, and zero its sign.
bool is_plain_whole(double number) {
  // NaN and the infinities fail the first comparison, so the cast in `write_float` only sees
  // numbers that an int64 holds exactly: 3.0 passes and becomes "3.0", while 2.5 and -0.0 go to
  // the library.
  return std::abs(number) < 1e15 && number == std::trunc(number) && (number != 0 || !std::signbit(number));
}

/// Writes the common cases itself, and leaves fractions, rare escapes and faulty text to the library.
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
      case number_float:
        return write_float(value.get<double>());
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
    // `first` is still true when there were no entries, so an empty container stays "[]" or "{}"
    // even when pretty.
    if (!first) break_line(level);
    out += closing;
  }

  void break_line(int level) {
    if (!pretty) return;
    out += '\n';
    out.append(2 * level, ' ');
  }

  void write_text(const std::string& text) {
    // A failed attempt leaves an opening quote and perhaps some text behind, which must be cut off
    // before the library writes the whole string again.
    const size_t start = out.size();
    if (write_common_text(text)) return;
    out.resize(start);
    write_by_library(text);
  }

  /// Gives up, having written part of it, on a text that needs the library.
  bool write_common_text(std::string_view text) {
    out += '"';
    bool ascii = true;
    size_t copied = 0;
    for (size_t at = 0; at < text.size(); ++at) {
      const unsigned char byte = text[at];
      ascii &= byte < 0x80;
      if (byte >= ' ' && byte != '"' && byte != '\\') continue;
      const char letter = escape_letter(text[at]);
      if (letter == 0) return false;
      // Unescaped bytes are copied in runs: for a"b the quote at 1 appends the run "a", then the
      // backslash and quote, and the next run starts at 2.
      out.append(text, copied, at - copied).append({'\\', letter});
      copied = at + 1;
    }
    out.append(text, copied) += '"';
    return ascii || text::is_utf8(text);
  }

  void write_float(double number) {
    if (!is_plain_whole(number)) return write_by_library(number);
    write_whole(static_cast<std::int64_t>(number));
    out += ".0";
  }

  void write_whole(std::integral auto number) {
    const fmt::format_int digits(number);
    out.append(digits.data(), digits.size());
  }

  void write_by_library(const Json& value) {
    // Invalid UTF-8 becomes the replacement character here; the library's default handler would
    // throw instead.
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
