#include "store/written_form.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/json_writer.h"
#include "platform/tasks.h"

namespace store {
namespace {

/// Walks the text as the writer lays it out: two spaces for each level, a line for each member or element,
/// ": " after a key, keys in ascending byte order, strings with only the escapes the writer uses, and numbers
/// in the writer's form.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  /// Whether the text, from here to its end, is one value as the writer lays it out at `level`.
  bool is_written(int level) { return value(level) && at_ == text_.size(); }

  /// How a run over elements, from the start of one, came to its end.
  struct Run {
    std::vector<std::string_view> elements;
    enum class End { CONTINUES, CLOSED, TOO_DEEP } end = End::CLOSED;
    /// Where the next element starts, or where the last one ended.
    size_t at = 0;
  };

  /// The elements from the one that starts at `from`, up to the first whose start lies at `until` or past it.
  /// Where each starts depends on nothing but where the one before started, so that two runs that meet at
  /// the start of an element go on alike.
  Run run(size_t from, size_t until) {
    at_ = from;
    Run found;
    while (true) {
      skip_space();
      if (at_ >= until) {
        found.end = Run::End::CONTINUES;
        break;
      }
      const size_t start = at_;
      if (!skip_element()) {
        found.end = Run::End::TOO_DEEP;
        break;
      }
      std::string_view element = text_.substr(start, at_ - start);
      while (!element.empty() && is_space(element.back())) element.remove_suffix(1);
      found.elements.push_back(element);
      if (!take(',')) break;
    }
    found.at = at_;
    return found;
  }

  std::optional<std::vector<std::string_view>> elements() {
    skip_space();
    if (!take('[')) return std::nullopt;
    skip_space();
    if (take(']')) return ends() ? std::optional(std::vector<std::string_view>()) : std::nullopt;
    const std::vector<size_t> starts = likely_starts(at_);
    // Each part is taken apart on a thread of its own from a place where an element is likely to start. Then
    // one pass follows the elements from the first: where it meets the start of an element that a part
    // found, it takes the rest of that part's; where it meets none, it takes the part apart itself.
    std::vector<Run> parts(starts.size());
    tasks::in_parallel(starts.size(), [&](size_t part) {
      const size_t until = part + 1 < starts.size() ? starts[part + 1] : text_.size() + 1;
      parts[part] = Reader(text_).run(starts[part], until);
    });
    std::vector<std::string_view> found;
    size_t at = starts[0];
    for (size_t part = 0; part < starts.size(); ++part) {
      const auto starts_at = [&](std::string_view element) { return element.data() - text_.data(); };
      const auto met = std::ranges::lower_bound(parts[part].elements, at, {}, starts_at);
      if (met == parts[part].elements.end() || static_cast<size_t>(starts_at(*met)) != at) {
        const size_t until = part + 1 < starts.size() ? starts[part + 1] : text_.size() + 1;
        parts[part] = run(at, until);
      } else {
        parts[part].elements.erase(parts[part].elements.begin(), met);
      }
      const Run& taken = parts[part];
      found.insert(found.end(), taken.elements.begin(), taken.elements.end());
      if (taken.end == Run::End::TOO_DEEP) return std::nullopt;
      at = taken.at;
      if (taken.end == Run::End::CLOSED) break;
    }
    at_ = at;
    if (!take(']') || !ends()) return std::nullopt;
    return found;
  }

 private:
  /// Where the first element starts, and in a large text, places spread over it where elements are likely to
  /// start: after a comma that the writer puts between two, or between two objects without white space.
  std::vector<size_t> likely_starts(size_t first) const {
    constexpr size_t WORTH_A_PART = size_t{4} << 20;
    const size_t parts = tasks::parts_for(text_.size(), WORTH_A_PART);
    std::vector<size_t> starts{first};
    for (size_t part = 1; part < parts; ++part) {
      const size_t from = std::max(starts.back() + 1, first + (text_.size() - first) * part / parts);
      // A few records further on at most: past that, a part is not worth its search.
      constexpr size_t LOOKED_AT = size_t{1} << 20;
      const std::string_view ahead = text_.substr(std::min(from, text_.size()), LOOKED_AT);
      size_t found = std::string_view::npos;
      for (const std::string_view between : {std::string_view(",\n  {"), std::string_view("},{")}) {
        found = ahead.find(between);
        if (found != std::string_view::npos) {
          found += from + between.find('{');
          break;
        }
      }
      if (found == std::string_view::npos) continue;
      starts.push_back(found);
    }
    return starts;
  }

  bool value(int level) {
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return entries(level, '}', true);
      case '[':
        return entries(level, ']', false);
      case '"':
        return text(true).has_value();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  bool entries(int level, char closing, bool keyed) {
    ++at_;
    if (take(closing)) return true;
    std::optional<std::string_view> previous;
    do {
      if (!line_break(level + 1)) return false;
      if (keyed) {
        // An escaped key would have to be decoded to be compared as the writer's map orders it.
        const std::optional<std::string_view> key = text(false);
        if (!key || (previous && !(*previous < *key))) return false;
        previous = key;
        if (!take(':') || !take(' ')) return false;
      }
      if (!value(level + 1)) return false;
    } while (take(','));
    return line_break(level) && take(closing);
  }

  bool line_break(int level) {
    if (!take('\n')) return false;
    const size_t indent = 2 * static_cast<size_t>(level);
    if (text_.substr(at_, indent).find_first_not_of(' ') != std::string_view::npos ||
        text_.size() - at_ < indent)
      return false;
    at_ += indent;
    return true;
  }

  /// The text between the quotation marks, when the writer would write it so.
  std::optional<std::string_view> text(bool escapes_allowed) {
    const size_t start = ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (text_[at_] == '\\') {
        if (!escapes_allowed || at_ + 1 >= text_.size()) return std::nullopt;
        if (std::string_view(R"("\nrt)").find(text_[at_ + 1]) == std::string_view::npos) return std::nullopt;
        ++at_;
      }
      ++at_;
    }
    if (!take('"')) return std::nullopt;
    return text_.substr(start, at_ - 1 - start);
  }

  bool word(std::string_view expected) {
    if (!text_.substr(at_).starts_with(expected)) return false;
    at_ += expected.size();
    return true;
  }

  bool number() {
    const size_t start = at_;
    bool whole = true;
    while (at_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos) {
      whole &= text_[at_] != '.' && text_[at_] != 'e' && text_[at_] != 'E';
      ++at_;
    }
    const std::string_view token = text_.substr(start, at_ - start);
    if (whole) return is_written_whole(token);
    // A fraction reads back as the same double whoever reads it, so the writer's form of that double decides.
    double number = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    if (error != std::errc() || end != token.data() + token.size()) return false;
    std::string written;
    json::append_compact(written, Json(number));
    return written == token;
  }

  /// No sign but a minus, no leading zero, no "-0", and short enough to be an integer of any reader.
  static bool is_written_whole(std::string_view token) {
    const std::string_view digits = token.starts_with('-') ? token.substr(1) : token;
    constexpr size_t SAFE_DIGITS = 18;
    if (digits.empty() || digits.size() > SAFE_DIGITS) return false;
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return digits[0] != '0' || (digits == "0" && digits.size() == token.size());
  }

  /// Past an element of any form, up to the comma or bracket after it. False when it nests too deep.
  bool skip_element() {
    // The array around the elements is one level.
    int depth = 1;
    while (at_ < text_.size()) {
      const char byte = text_[at_];
      if (byte == '"') {
        skip_string();
        continue;
      }
      if (depth == 1 && (byte == ',' || byte == ']')) return true;
      if ((byte == '{' || byte == '[') && ++depth > json::MAX_DEPTH) return false;
      if (byte == '}' || byte == ']') --depth;
      ++at_;
    }
    return true;
  }

  /// Past the closing quotation mark: one that an odd number of backslashes precedes is part of the text.
  void skip_string() {
    const size_t start = ++at_;
    while (true) {
      const size_t quote = text_.find('"', at_);
      if (quote == std::string_view::npos) {
        at_ = text_.size();
        return;
      }
      size_t backslashes = 0;
      while (quote - backslashes > start && text_[quote - backslashes - 1] == '\\') ++backslashes;
      at_ = quote + 1;
      if (backslashes % 2 == 0) return;
    }
  }

  static bool is_space(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

  void skip_space() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
  }

  bool ends() {
    skip_space();
    return at_ == text_.size();
  }

  bool take(char expected) {
    if (at_ >= text_.size() || text_[at_] != expected) return false;
    ++at_;
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<std::string_view>> split_array(std::string_view text) {
  return Reader(text).elements();
}

bool is_written_form(std::string_view element) {
  return Reader(element).is_written(1);
}

}  // namespace store
