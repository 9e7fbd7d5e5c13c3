/*
 * Splits the text of a JSON object into views of its keys and values, and decodes single values on
 * demand. `read_members` runs a `Scanner` once over the whole text, checking nested values but
 * recording only the outermost members. `string_of`, `number_of` and `without_space` then work on
 * text that has passed this check, and leave out bounds and syntax checks because of it. The views
 * point into the caller's text, which must outlive them.
 */
#include "base/json_members.h"

#include <charconv>
#include <cstdint>

#include "base/json.h"

namespace json {
namespace {

/// Checks a text as strictly as the parser does: UTF-8 without overlong forms or surrogates, no control
/// character in a string, only the escapes and numbers that the grammar allows.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  // Reads the outermost object and requires that nothing but white space follows it. Members are
  // added as they are read, so after a false the list may hold those that came before the fault.
  // Two members with one key are both kept, in their order.
  bool object(std::vector<MemberText>& members) {
    skip_space();
    if (!take('{')) return false;
    skip_space();
    if (!take('}')) {
      do {
        skip_space();
        const char* key = at_;
        bool escaped = false;
        // A key with an escape is turned down because the view would show its raw spelling, not
        // the name it stands for.
        if (!string(escaped) || escaped) return false;
        // `at_` is now past the closing quote, so the length leaves out both quotes: for `"id"`
        // the distance is 4 and the key has 2 bytes.
        const std::string_view key_text(key + 1, static_cast<size_t>(at_ - key) - 2);
        skip_space();
        if (!take(':')) return false;
        skip_space();
        const char* value = at_;
        // The outer object counts as level 1, so an array directly in it is level 2.
        if (!this->value(1)) return false;
        members.push_back({key_text, {value, static_cast<size_t>(at_ - value)}});
        skip_space();
      } while (take(','));
      if (!take('}')) return false;
    }
    skip_space();
    return at_ == end_;
  }

 private:
  /// Leaves room for the array that a record stands in, and for the parser's own count.
  static constexpr int DEEPEST = MAX_DEPTH - 2;

  // Picks the rule by the first byte and leaves `at_` just past the value. What follows is checked
  // by the caller: in `truex` the word is accepted, and the `x` is then refused where a comma or a
  // closing bracket is due.
  bool value(int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return nested(depth + 1, '}', true);
      case '[':
        return nested(depth + 1, ']', false);
      case '"': {
        bool escaped = false;
        return string(escaped);
      }
      case 't':
      case 'f':
      case 'n':
        return word("true") || word("false") || word("null");
      default:
        return number();
    }
  }

  // Reads an array, or an object when `keyed`, with `at_` on its opening bracket. The depth is
  // checked before going in, which bounds the recursion between this and `value`. A comma must be
  // followed by another element, so `[1,]` is refused.
  bool nested(int depth, char closing, bool keyed) {
    if (depth > DEEPEST) return false;
    ++at_;
    skip_space();
    if (take(closing)) return true;
    do {
      skip_space();
      if (keyed) {
        bool escaped = false;
        if (!string(escaped)) return false;
        skip_space();
        if (!take(':')) return false;
        skip_space();
      }
      if (!value(depth)) return false;
      skip_space();
    } while (take(','));
    return take(closing);
  }

  // Expects the opening quote and ends past the closing one. `escaped` is set at the first
  // backslash and is not cleared here, so the caller starts it as false.
  bool string(bool& escaped) {
    if (!take('"')) return false;
    while (at_ < end_) {
      const auto byte = static_cast<unsigned char>(*at_);
      if (byte == '"') {
        ++at_;
        return true;
      }
      if (byte == '\\') {
        escaped = true;
        if (!escape()) return false;
      } else if (byte < 0x20) {
        return false;
      } else if (byte < 0x80) {
        ++at_;
      } else if (!multibyte()) {
        return false;
      }
    }
    return false;
  }

  bool escape() {
    ++at_;
    if (at_ == end_) return false;
    const char kind = *at_++;
    if (std::string_view("\"\\/bfnrt").contains(kind)) return true;
    if (kind != 'u') return false;
    const std::optional<unsigned> unit = hex4();
    if (!unit) return false;
    if (*unit >= 0xDC00 && *unit <= 0xDFFF) return false;
    if (*unit < 0xD800 || *unit > 0xDBFF) return true;
    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
    at_ += 2;
    const std::optional<unsigned> low = hex4();
    return low && *low >= 0xDC00 && *low <= 0xDFFF;
  }

  std::optional<unsigned> hex4() {
    if (end_ - at_ < 4) return std::nullopt;
    unsigned unit = 0;
    const auto [end, error] = std::from_chars(at_, at_ + 4, unit, 16);
    // Fewer than four digits is also a success for `from_chars`, which stops at the first other
    // byte, so the end is compared as well.
    if (error != std::errc() || end != at_ + 4) return std::nullopt;
    at_ += 4;
    return unit;
  }

  /// One character of two to four bytes, as the standard's table of well-formed sequences allows them.
  bool multibyte() {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(at_[at]); };
    const auto in = [](unsigned char value, unsigned char low, unsigned char high) {
      return value >= low && value <= high;
    };
    const unsigned char lead = byte(0);
    size_t length = 0;
    // The second byte has narrower limits after four lead bytes: E0 and F0 would otherwise allow
    // overlong forms, ED the surrogates, and F4 codes beyond U+10FFFF. Leads C0 and C1 could only
    // be overlong and match no range.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (in(lead, 0xC2, 0xDF)) {
      length = 2;
    } else if (in(lead, 0xE0, 0xEF)) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (in(lead, 0xF0, 0xF4)) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length is tested first, so that no byte past the end is read.
    if (static_cast<size_t>(end_ - at_) < length || !in(byte(1), low, high)) return false;
    for (size_t next = 2; next < length; ++next) {
      if (!in(byte(next), 0x80, 0xBF)) return false;
    }
    at_ += length;
    return true;
  }

  bool number() {
    const char* start = at_;
    take('-');
    if (at_ == end_ || !is_digit(*at_)) return false;
    // A leading zero stands alone: `01` ends after the 0, and the caller then refuses the 1.
    if (!take('0')) skip_digits();
    bool whole = true;
    if (take('.')) {
      whole = false;
      if (at_ == end_ || !is_digit(*at_)) return false;
      skip_digits();
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
      whole = false;
      ++at_;
      if (!take('+')) take('-');
      if (at_ == end_ || !is_digit(*at_)) return false;
      skip_digits();
    }
    if (whole) return true;
    // The parser refuses what would not be a finite double; what would be one too small is left to it.
    double number = 0;
    const auto [end, error] = std::from_chars(start, at_, number);
    return error == std::errc() && end == at_;
  }

  bool word(std::string_view expected) {
    // `at_` moves only on a match, so `value` can try one word after another from the same place.
    if (!std::string_view(at_, end_).starts_with(expected)) return false;
    at_ += expected.size();
    return true;
  }

  static bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

  void skip_digits() {
    while (at_ < end_ && is_digit(*at_)) ++at_;
  }

  void skip_space() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  // Steps over the byte only when it is the expected one. At the end of the text it is false, so
  // callers need no check of their own.
  bool take(char expected) {
    if (at_ == end_ || *at_ != expected) return false;
    ++at_;
    return true;
  }

  // The next byte to read. It does not pass `end_`, which is one past the last byte, so the text
  // needs no NUL at its end.
  const char* at_;
  const char* const end_;
};

// Writes the code in one to four bytes, the first telling the length and the others carrying six
// bits each: U+20AC becomes E2 82 AC. The code must be no surrogate, which the joining of pairs in
// `string_of` sees to.
void append_utf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads four hex digits without checking them; the scanner has done so.
std::uint32_t hex_at(std::string_view text, size_t at) {
  std::uint32_t unit = 0;
  std::from_chars(text.data() + at, text.data() + at + 4, unit, 16);
  return unit;
}

}  // namespace

// The views in `members` are of `text`. Use them only after a true.
bool read_members(std::string_view text, std::vector<MemberText>& members) {
  members.clear();
  return Scanner(text).object(members);
}

std::optional<std::string_view> string_of(std::string_view value, std::string& decoded) {
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  const std::string_view inside = value.substr(1, value.size() - 2);
  // The usual case costs no copy: the view is of the value itself, and `decoded` stays as it was.
  // Otherwise the result is a view of `decoded`, which the next call with the same string may
  // overwrite.
  if (!inside.contains('\\')) return inside;
  decoded.clear();
  for (size_t at = 0; at < inside.size(); ++at) {
    if (inside[at] != '\\') {
      decoded += inside[at];
      continue;
    }
    // A byte always follows the backslash here, as the scanner refuses a string that ends within
    // an escape.
    const char kind = inside[++at];
    switch (kind) {
      case 'b':
        decoded += '\b';
        break;
      case 'f':
        decoded += '\f';
        break;
      case 'n':
        decoded += '\n';
        break;
      case 'r':
        decoded += '\r';
        break;
      case 't':
        decoded += '\t';
        break;
      case 'u': {
        std::uint32_t code = hex_at(inside, at + 1);
        // Moves from the `u` to the last of its four digits; the loop then steps past it.
        at += 4;
        if (code >= 0xD800 && code <= 0xDBFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (hex_at(inside, at + 3) - 0xDC00);
          at += 6;
        }
        append_utf8(decoded, code);
        break;
      }
      default:
        // A quote, a backslash and a slash stand for themselves.
        decoded += kind;
    }
  }
  return decoded;
}

std::optional<double> number_of(std::string_view value) {
  if (value.empty() || !(value.front() == '-' || (value.front() >= '0' && value.front() <= '9')))
    return std::nullopt;
  const char* begin = value.data();
  const char* end = value.data() + value.size();
  // A whole number is read as an integer where one holds it, and as a double only beyond that.
  if (value.find_first_of(".eE") == std::string_view::npos) {
    if (std::int64_t whole = 0; std::from_chars(begin, end, whole).ec == std::errc())
      return static_cast<double>(whole);
    // Takes what is too large for the signed type, up to 18446744073709551615. A negative number
    // too small for that type fails here as well, since the minus sign is not accepted, and goes
    // on to the double.
    if (std::uint64_t whole = 0; std::from_chars(begin, end, whole).ec == std::errc())
      return static_cast<double>(whole);
  }
  double number = 0;
  std::from_chars(begin, end, number);
  return number;
}

// Copies strings as they are and drops white space elsewhere: `{"a b": 1}` becomes `{"a b":1}`.
std::string without_space(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  bool in_string = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char byte = text[at];
    if (in_string) {
      kept += byte;
      if (byte == '\\') {
        // The escaped byte is copied along with its backslash, so that `\"` is not taken for the
        // end of the string.
        kept += text[++at];
      } else if (byte == '"') {
        in_string = false;
      }
    } else if (byte != ' ' && byte != '\n' && byte != '\r' && byte != '\t') {
      kept += byte;
      in_string = byte == '"';
    }
  }
  return kept;
}

}  // namespace json
